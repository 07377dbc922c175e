/*
 * Feeds malformed traces to the reader from memory and checks that each read fails with a message
 * naming the trace and, when one line is to blame, that line's number.
 */
#include "apps/player/TraceReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TraceReaderTest, NamesTheFileAndLineOfABadLine) {
    struct Row {
        const char* Trace;
        const char* Error;
    };
    const Row kRows[] = {
        {"{\"t\":0,\"kind\":\"scene\"}\n\n{\"t\":1,", "trace t.jsonl:3: not a JSON object"},
        {"[1,2]\n", "trace t.jsonl:1: not a JSON object"},
        {"{\"t\":\"0\",\"kind\":\"event\"}\n",
         "trace t.jsonl:1: needs a number \"t\" and a string \"kind\""},
        {"\n  \n", "trace t.jsonl: holds no lines"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Trace);
        std::istringstream in(row.Trace);
        std::vector<TraceEntry> entries;
        std::string error;
        EXPECT_FALSE(TraceReader::Read(in, "t.jsonl", entries, error));
        EXPECT_EQ(error, row.Error);
    }
}

} // namespace
