#include "downloads/DownloadRecordStore.h"
#include "downloads/DownloadableListConfig.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Korvel::DownloadManagement;

// The two readers of outside text take any string: these are what a fuzzer feeds them first.
const std::string kOddTexts[] = {
    "",
    "[",
    "null",
    "\xff\xfe",
    std::string(5000, '[') + std::string(5000, ']'),
    "{\"nextId\": 1e400, \"downloads\": []}",
    "{\"nextId\": -1, \"downloads\": {}}",
    "{\"nextId\": 18446744073709551616, \"downloads\": [1, \"x\", null]}",
    "{\"Downloadables\": [{\"Id\": \"a\", \"URL\": \"u\", \"fileName\": \"a\", \"Priority\": "
    "-9223372036854775809}]}",
    "{\"MaxActiveDownloads\": 1.5, \"Downloadables\": [[]]}",
    "{\"Downloadables\": [{\"Id\": 1}], /* a comment */ \"x\": 1}",
};

TEST(DownloadableListConfigTest, OddTextIsRefusedWithAMessageAndNeverThrows) {
    for (const auto& text : kOddTexts) {
        // One entry is 10000 brackets long, so the trace keeps just its first 80 characters.
        SCOPED_TRACE(text.substr(0, 80));
        DownloadableListConfig::ReadError error;
        EXPECT_EQ(DownloadableListConfig::FromText(text, error), nullptr);
        EXPECT_FALSE(error.Message.empty());
        DownloadRecordStore::Contents contents;
        const bool readable = DownloadRecordStore::Parse(text, contents);
        // None of these texts holds a usable record, so a successful parse must either report a
        // problem or come back without downloads.
        EXPECT_FALSE(readable && contents.Problems.empty() && !contents.Downloads.empty());
        // Checked after a failed parse too: whatever NextId holds then must still be within range.
        EXPECT_LE(contents.NextId, DownloadRecordStore::MAX_ID + 1);
    }
}

TEST(DownloadableListConfigTest, ANumberTheReaderCannotHoldIsLocated) {
    DownloadableListConfig::ReadError error;
    EXPECT_EQ(
        DownloadableListConfig::FromText(
            "{\"Downloadables\": [{\"Id\": \"a\"}, {\"Id\": \"b\", \"Priority\": 1e400}]}", error),
        nullptr);
    EXPECT_EQ(error.Pointer, "");
    EXPECT_EQ(error.Message.rfind("line 1, column 57: expected a number within the range of a "
                                  "double, found 1e400",
                                  0),
              0u)
        << error.Message;
}

// Names that would collide with a partial file or not fit beside its suffix, and limits the
// service cannot honour, are refused where they stand.
TEST(DownloadableListConfigTest, NamesAndLimitsTheServiceCannotHonourAreLocated) {
    struct Row {
        std::string Text;
        const char* Pointer;
        const char* Message;
    };
    auto entry = [](const std::string& aName) {
        return "{\"Id\": \"" + aName + "\", \"URL\": \"http://h/x\", \"fileName\": \"" + aName +
               "\"}";
    };
    const Row rows[] = {
        {"{\"Downloadables\": [" + entry("x.bin") + ", " + entry("x.bin.1.part") + "]}",
         "/Downloadables/1/fileName", "\".part\""},
        {"{\"Downloadables\": [" + entry(std::string(201, 'n')) + "]}", "/Downloadables/0/fileName",
         "201 bytes long"},
        {"{\"MaxActiveDownloads\": 65, \"Downloadables\": []}", "/MaxActiveDownloads",
         "give 1 to 64"},
        {"{\"MaxActiveDownloads\": 0, \"Downloadables\": []}", "/MaxActiveDownloads",
         "give 1 to 64"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text.substr(0, 80));
        DownloadableListConfig::ReadError error;
        EXPECT_EQ(DownloadableListConfig::FromText(row.Text, error), nullptr);
        EXPECT_EQ(error.Pointer, row.Pointer);
        EXPECT_NE(error.Message.find(row.Message), std::string::npos) << error.Message;
    }
    DownloadableListConfig::ReadError error;
    const auto list = DownloadableListConfig::FromText(
        "{\"MaxActiveDownloads\": 64, \"Downloadables\": [" + entry(std::string(200, 'n')) + "]}",
        error);
    ASSERT_NE(list, nullptr) << error.Message;
    EXPECT_EQ(list->MaxActiveDownloads, 64);
}

TEST(DownloadableListConfigTest, AGoodListWithCommentsAndDottedNamesIsRead) {
    DownloadableListConfig::ReadError error;
    // The Priority here is the lowest 64-bit value; the odd texts above hold the number one below
    // it, which must be refused.
    auto list = DownloadableListConfig::FromText(
        "// the files\n{\"MaxActiveDownloads\": 3, \"Downloadables\": [{\"Id\": \"a\", \"URL\": "
        "\"http://h/a\", \"fileName\": \"x..y.bin\", \"Priority\": -9223372036854775808}]}",
        error);
    // Stops the test here on null, because the next lines dereference the list.
    ASSERT_NE(list, nullptr) << error.Pointer << ": " << error.Message;
    EXPECT_EQ(list->MaxActiveDownloads, 3);
    EXPECT_EQ(list->Downloadables.at(0).fileName, "x..y.bin");
    EXPECT_EQ(list->Downloadables.at(0).Priority, INT64_MIN);
}

TEST(DownloadableListConfigTest, AFileThatCannotBeUsedIsNamedWithWhereItFails) {
    struct Row {
        const char* Name;
        const char* Text; // none: no file
        const char* Error;
    };
    const Row rows[] = {
        {"no file", nullptr, ": cannot open the file (it does not exist)"},
        {"empty", "", ": the file is empty"},
        {"syntax", "{\"Downloadables\": [\n  {\"Id\": }]}",
         ": line 2, column 10: expected a value"},
        {"bad value", "{\"Downloadables\": [\n  {\"Id\": \"a\", \"URL\": \"u\", \"fileName\": 3}]}",
         ":/Downloadables/0/fileName (line 2, column 39): expected a string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Testing::TempFolder folder;
        const std::string file = folder / "list.json";
        if (row.Text) {
            Testing::TempFolder::Write(file, row.Text);
        }
        std::string error;
        EXPECT_EQ(DownloadableListConfig::LoadFile(file, error), nullptr);
        EXPECT_EQ(error.rfind("download list " + file + row.Error, 0), 0u) << error;
    }
}

// Inputs the fuzz targets found: the list reader refuses or reads them with a message, the
// record reader never hands out an id it cannot count on from.
TEST(DownloadableListConfigTest, KeptInputsAreReadOrRefusedWithoutThrowing) {
    const std::filesystem::path kept =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions";
    for (const char* folder : {"DownloadList", "DownloadRecords"}) {
        // The iterator throws when a folder is missing, so a wrong path fails the test instead of
        // passing with nothing read.
        for (const auto& entry : std::filesystem::directory_iterator(kept / folder)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            DownloadableListConfig::ReadError error;
            if (!DownloadableListConfig::FromText(text, error)) {
                EXPECT_FALSE(error.Message.empty());
            }
            DownloadRecordStore::Contents contents;
            if (DownloadRecordStore::Parse(text, contents)) {
                EXPECT_LE(contents.NextId, DownloadRecordStore::MAX_ID + 1);
            }
        }
    }
}

} // namespace
