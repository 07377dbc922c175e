/*
 * Pins down which JSON-lines traces TraceReader::Read accepts and the exact message it gives for
 * those it refuses. Two table tests feed it text through a string stream, and a third feeds it
 * every file of a regression folder, where just the start of the message is checked. The name
 * passed beside the stream serves the messages; the data comes from the stream alone.
 */
#include "apps/player/TraceReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        {"{\"t\":0,\"kind\":\"scene\",\"action\":5}\n",
         "trace t.jsonl:1: \"action\" of a line of kind \"scene\" must be a string"},
        {"{\"t\":0,\"kind\":\"audio\",\"id\":\"a\",\"action\":[]}\n",
         "trace t.jsonl:1: \"action\" of a line of kind \"audio\" must be a string"},
        {"{\"t\":0,\"kind\":\"event\",\"name\":7}\n",
         "trace t.jsonl:1: \"name\" of a line of kind \"event\" must be a string"},
        {"{\"t\":0,\"kind\":\"gaze\",\"target\":1}\n",
         "trace t.jsonl:1: \"target\" of a line of kind \"gaze\" must be a string or null"},
        {"{\"t\":0,\"kind\":\"event\",\"name\":\"START_VOID\",\"payload\":{\"EndCurrentVoid\":1}}"
         "\n",
         "trace t.jsonl:1: \"EndCurrentVoid\" of a START_VOID payload must be true or false"},
        {"{\"t\":0,\"kind\":\"event\",\"name\":\"START_VOID\",\"payload\":{\"VoidId\":null}}\n",
         "trace t.jsonl:1: \"VoidId\" of a START_VOID payload must be a string"},
        {"\n{\"t\":1e15,\"kind\":\"event\"}\n",
         "trace t.jsonl:2: \"t\" must be seconds from 0 to 1e+09, not 1e+15"},
        {"{\"t\":-1,\"kind\":\"event\"}\n",
         "trace t.jsonl:1: \"t\" must be seconds from 0 to 1e+09, not -1"},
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

TEST(TraceReaderTest, RefusesLinesTooDeepOrTooLongWithoutHoldingThem) {
    struct Row {
        std::string Trace;
        const char* Error;
    };
    // The last row sits just inside the depth limit: the object and 60 arrays make 61 levels.
    // Counting the four brackets inside the string as well would give 65, more than 64, so the row
    // fails if strings are not skipped. The second row's 3 << 20 characters are 3 MiB, well past
    // the 1 MiB limit.
    const Row kRows[] = {
        {std::string(100000, '[') + std::string(100000, ']') + "\n",
         "trace t.jsonl:1: the line nests deeper than 64 levels"},
        {"{\"t\":0,\"kind\":\"event\",\"name\":\"" + std::string(3 << 20, 'x') + "\"}\n",
         "trace t.jsonl:1: the line is longer than 1 MiB"},
        {"{\"t\":0,\"kind\":\"event\",\"s\":\"[[[[\",\"a\":" + std::string(60, '[') +
             std::string(60, ']') + "}\n",
         ""},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Error);
        std::istringstream in(row.Trace);
        std::vector<TraceEntry> entries;
        std::string error;
        // An empty expected message marks a row that must be read successfully.
        EXPECT_EQ(TraceReader::Read(in, "t.jsonl", entries, error), *row.Error == '\0');
        EXPECT_EQ(error, row.Error);
    }
}

// What the fuzz target and the by-hand cases found, kept: each is read or refused at its line.
TEST(TraceReaderTest, EveryKeptTraceIsReadOrRefusedWithItsLine) {
    const std::filesystem::path folder =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions/Trace";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<TraceEntry> entries;
        std::string error;
        // Either outcome is accepted; a refusal must still carry the proper prefix.
        if (!TraceReader::Read(in, "kept.jsonl", entries, error)) {
            // rfind with position 0 can match at the start only, which makes it a prefix test.
            EXPECT_EQ(error.rfind("trace kept.jsonl:", 0), 0u) << error;
        }
        ++files;
    }
    // Without this, an empty folder would let the test pass with nothing read.
    EXPECT_GT(files, 0);
}

} // namespace
