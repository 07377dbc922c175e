/*
 * Exercises a persistent string-to-string store kept as one JSON file in the data folder. Tests
 * change values through the static interface, then look at the file directly or simulate a restart
 * by resetting process state and pointing the platform at the folder again. Loading happens on
 * first access, so a test can plant a file after choosing the folder and before the first read.
 * Log lines are collected by a sink, which lets tests demand silence on good input and one precise
 * warning on bad input.
 */
#include "engine/platform/StoredSettings.h"

#include "tests/support/TempFolder.h"
#include "engine/core/Errors.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

using Engine::LogLevel;
using Engine::Platform;
using Engine::ProcessState;
using Engine::StoredSettings;
using testing::HasSubstr;
using testing::StartsWith;
using Testing::TempFolder;

namespace {

struct LogLine {
    LogLevel Level;
    std::string Message;
};

// The store itself is static, so the fixture owns only the folder and the collected log. Both
// survive Restart, which lets a test compare the state before and after it.
class StoredSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ProcessState::Reset();
        UseFolder(_folder.Path());
    }
    // The sink holds a pointer to this fixture, so the state has to be reset while the fixture
    // still exists.
    void TearDown() override { ProcessState::Reset(); }

    // What a start of the program with `--data-dir aPath` does.
    void UseFolder(const std::string& aPath) {
        // Called after each Reset, which has to drop the earlier sink as well: tests that call
        // this twice still expect exactly one log line per warning.
        Engine::Log::SetEcho(false);
        Engine::Log::AddSink([this](LogLevel aLevel, const std::string& aMessage, auto*) {
            _log.push_back({aLevel, aMessage});
        });
        Platform::SetPersistentDataPath(aPath);
    }
    void Restart() {
        ProcessState::Reset();
        UseFolder(_folder.Path());
    }
    std::string SettingsFile() const { return _folder / StoredSettings::FILE_NAME; }
    // Parses with nlohmann directly and not through the store, so a value that lives only in
    // memory cannot pass for a written one. It throws if the file is absent or holds anything but
    // strings.
    std::map<std::string, std::string> OnDisk() const {
        return nlohmann::json::parse(TempFolder::Read(SettingsFile()))
            .get<std::map<std::string, std::string>>();
    }
    std::vector<std::string> KeptAsideFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : _folder.Entries()) {
            if (name.starts_with(std::string(StoredSettings::FILE_NAME) + ".corrupt-")) {
                names.push_back(name);
            }
        }
        return names;
    }

    TempFolder _folder;
    std::vector<LogLine> _log;
};

// The raw literal keeps its backslashes, so the value is itself JSON text containing quotes and
// escapes. Storing it means escaping it a second time, and a restart has to undo exactly one
// level.
const std::string kRecords =
    R"([{"Source":"https://example.org/a b.mp4","DownloadId":12,"Description":"\"x\"\n"}])";

TEST_F(StoredSettingsTest, RestartSeesEveryValueAndNoDeletedOne) {
    StoredSettings::SetString("ManagedDownloads", kRecords);
    StoredSettings::SetString("FinishedDownloads", "[]");
    StoredSettings::SetString("empty", "");
    StoredSettings::SetString("naam", "café ☕");
    StoredSettings::SetString("gone", "soon");
    // Overwrites the accented value set two lines up, so only the last write may come back.
    StoredSettings::SetString("naam", "thee");
    StoredSettings::DeleteKey("gone");

    Restart();

    EXPECT_EQ(StoredSettings::GetString("ManagedDownloads"), kRecords);
    EXPECT_EQ(StoredSettings::GetString("FinishedDownloads"), "[]");
    EXPECT_TRUE(StoredSettings::HasKey("empty"));
    // A key that exists wins over the default argument; the default is for missing keys such as
    // the deleted one below.
    EXPECT_EQ(StoredSettings::GetString("empty", "default"), "");
    EXPECT_EQ(StoredSettings::GetString("naam"), "thee");
    EXPECT_FALSE(StoredSettings::HasKey("gone"));
    EXPECT_EQ(StoredSettings::GetString("gone", "default"), "default");
    EXPECT_TRUE(_log.empty());
}

TEST_F(StoredSettingsTest, EveryChangeIsOnDiskAtOnceWithNoTemporaryFileLeft) {
    // Comparing the whole folder listing, and not just looking for the file, is what would reveal
    // a leftover temporary file.
    const std::set<std::string> onlyTheFile = {StoredSettings::FILE_NAME};

    StoredSettings::SetString("a", "1");
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"a", "1"}}));
    EXPECT_EQ(_folder.Entries(), onlyTheFile);

    StoredSettings::SetString("b", "2");
    StoredSettings::SetString("a", "3");
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
    EXPECT_EQ(_folder.Entries(), onlyTheFile);

    StoredSettings::DeleteKey("a");
    EXPECT_EQ(OnDisk(), (std::map<std::string, std::string>{{"b", "2"}}));
    EXPECT_EQ(_folder.Entries(), onlyTheFile);
    // Nothing is pending here, since each change was already written, and Save still reports
    // success.
    EXPECT_TRUE(StoredSettings::Save());
}

TEST_F(StoredSettingsTest, NothingIsWrittenBeforeTheFirstChange) {
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_EQ(StoredSettings::GetString("a", "fallback"), "fallback");
    // Deleting a key that was never there is not a change, so it must not create the file either.
    StoredSettings::DeleteKey("a");
    EXPECT_TRUE(StoredSettings::Save());
    EXPECT_TRUE(_folder.Entries().empty());
}

// Contents is a std::string because one row holds a zero byte, which would end a C string early.
// Problem is a fragment that the warning must contain, not the whole message.
struct CorruptRow {
    const char* Name;
    std::string Contents;
    const char* Problem;
};

// Columns count from 1 and point at where reading stopped. In the truncated row the text is 23
// characters long, so the missing quote is reported at column 24; in the number value row the 3
// itself is character 21. 1e400 is beyond the largest double, and the 21-digit integer is beyond
// 64 bits. The lone surrogate is followed by an ordinary letter, and 0xC3 opens a two-byte UTF-8
// sequence that 0x28 cannot continue.
const CorruptRow kCorruptRows[] = {
    {"truncated", R"({"ManagedDownloads": "[)",
     "line 1, column 24: expected a closing double quote"},
    {"empty", "", "the file is empty"},
    {"array", R"(["a", "b"])", "top level is of type array, not object"},
    {"number value", R"({"a": "x", "count": 3})",
     "\"count\" at /count (line 1, column 21) is of type number, not string"},
    {"nested object", R"({"a": {"b": "c"}})", "\"a\" at /a (line 1, column 7) is of type object"},
    {"binary", std::string("\x00\xff\xfe", 3), "line 1, column 1: expected a value"},
    {"number out of range", R"({"a": "x", "delay": 1e400})",
     "line 1, column 21: expected a number within"},
    {"integer beyond 64 bits", R"({"a": 123456789012345678901})", "fits in 64 bits"},
    {"lone surrogate", R"({"a": "\ud800\u0041"})", "without a low surrogate"},
    {"raw control character", "{\"a\": \"x\ty\"}", "raw control character"},
    {"invalid UTF-8 in a name", "{\"\xc3\x28\": \"x\"}", "valid UTF-8"},
};

TEST_F(StoredSettingsTest, UnreadableFileIsKeptAsideReportedAndSettingsStartEmpty) {
    for (const CorruptRow& row : kCorruptRows) {
        SCOPED_TRACE(row.Name);
        TempFolder folder;
        // Each row needs its own start: the store keeps what it loaded, so without the reset the
        // next row's file might not be read, and the log of the previous row would spoil the
        // count.
        ProcessState::Reset();
        _log.clear();
        UseFolder(folder.Path());
        const std::string file = folder / StoredSettings::FILE_NAME;
        // Planted after the folder is chosen but before any access to the store, which is when the
        // file gets read.
        TempFolder::Write(file, row.Contents);

        // This first access triggers the load, and with it the move and the warning checked below.
        EXPECT_FALSE(StoredSettings::HasKey("a"));

        std::set<std::string> entries = folder.Entries();
        // A single entry means the file was renamed, not copied: its original name is free again.
        ASSERT_EQ(entries.size(), 1u);
        const std::string aside = *entries.begin();
        EXPECT_THAT(aside, StartsWith(std::string(StoredSettings::FILE_NAME) + ".corrupt-"));
        EXPECT_EQ(TempFolder::Read(folder / aside), row.Contents);
        ASSERT_EQ(_log.size(), 1u);
        EXPECT_EQ(_log[0].Level, LogLevel::WARNING);
        EXPECT_THAT(_log[0].Message, HasSubstr("\"" + file + "\""));
        EXPECT_THAT(_log[0].Message, HasSubstr(row.Problem));
        EXPECT_THAT(_log[0].Message, HasSubstr("\"" + (folder / aside) + "\""));

        // The first write after the failure creates a fresh file under the normal name and must
        // leave the one kept aside untouched.
        StoredSettings::SetString("a", "new");
        EXPECT_EQ(TempFolder::Read(folder / aside), row.Contents);
        EXPECT_EQ(StoredSettings::GetString("a"), "new");
        EXPECT_EQ(folder.Entries(), (std::set<std::string>{aside, StoredSettings::FILE_NAME}));
    }
}

TEST_F(StoredSettingsTest, LaterUnreadableFileNeverReplacesAnEarlierKeptAsideOne) {
    // None of these is valid JSON, and they differ so that each can be recognised after it was
    // moved.
    const std::string contents[] = {"first {", "second [", "third ]"};
    for (const std::string& content : contents) {
        TempFolder::Write(SettingsFile(), content);
        // The file is written before the restart, so the new start finds it. The three rounds
        // follow each other at once, so the names given to the files have to differ even without
        // time passing between them.
        Restart();
        EXPECT_FALSE(StoredSettings::HasKey("a"));
    }

    std::vector<std::string> aside = KeptAsideFiles();
    ASSERT_EQ(aside.size(), 3u);
    // Compared as a set because the order of the names need not be the order in which the files
    // were written.
    std::set<std::string> keptContents;
    for (const std::string& name : aside) {
        keptContents.insert(TempFolder::Read(_folder / name));
    }
    EXPECT_EQ(keptContents, (std::set<std::string>{std::begin(contents), std::end(contents)}));
}

TEST_F(StoredSettingsTest, ChangingTheDataFolderReloadsFromTheNewFolder) {
    TempFolder other;
    StoredSettings::SetString("where", "first");

    // No restart here: changing the path alone has to make the store forget the values loaded from
    // the old folder.
    Platform::SetPersistentDataPath(other.Path());
    EXPECT_FALSE(StoredSettings::HasKey("where"));
    StoredSettings::SetString("where", "second");

    Platform::SetPersistentDataPath(_folder.Path());
    // Had the store kept the other folder's values, or written them here, this would read
    // "second".
    EXPECT_EQ(StoredSettings::GetString("where"), "first");
    EXPECT_EQ(StoredSettings::FilePath(), SettingsFile());
    // Pins the exact layout on disk: four spaces of indentation and a final newline.
    EXPECT_EQ(TempFolder::Read(other / StoredSettings::FILE_NAME),
              nlohmann::json({{"where", "second"}}).dump(4) + "\n");
}

TEST_F(StoredSettingsTest, FailedWriteKeepsValuesAndSaveWritesThemLater) {
    const std::string dataFolder = _folder / "data";
    Platform::SetPersistentDataPath(dataFolder);
    StoredSettings::SetString("kept", "before");
    std::filesystem::remove_all(dataFolder);
    // With a plain file where the folder should be, nothing can be created below that path, so the
    // writes that follow fail.
    TempFolder::Write(dataFolder, "a file where the folder was");

    StoredSettings::SetString("kept", "after");
    StoredSettings::SetString("added", "too");

    // Memory is ahead of the disk now: the new value is served although its write failed.
    EXPECT_EQ(StoredSettings::GetString("kept"), "after");
    ASSERT_FALSE(_log.empty());
    EXPECT_EQ(_log.back().Level, LogLevel::ERROR);
    EXPECT_THAT(_log.back().Message, HasSubstr(dataFolder + "/" + StoredSettings::FILE_NAME));
    // Save tries again instead of reporting the earlier result, and fails while the obstacle is in
    // place.
    EXPECT_FALSE(StoredSettings::Save());

    std::filesystem::remove(dataFolder);
    std::filesystem::create_directory(dataFolder);
    // One call writes both changes that had failed, since the whole set of values goes into the
    // file.
    EXPECT_TRUE(StoredSettings::Save());
    Restart();
    // Restart points the platform at the outer folder, so the inner one has to be chosen again
    // before the first read.
    Platform::SetPersistentDataPath(dataFolder);
    EXPECT_EQ(StoredSettings::GetString("kept"), "after");
    EXPECT_EQ(StoredSettings::GetString("added"), "too");
}

TEST_F(StoredSettingsTest, TextThatIsNotUtf8IsRefusedAndNothingChanges) {
    StoredSettings::SetString("a", "1");
    const std::string before = TempFolder::Read(SettingsFile());

    // 0xFF never occurs in UTF-8, and the lone 0xC3 below lacks its second byte. The first call
    // tries a bad value and the second a bad key.
    EXPECT_THROW(StoredSettings::SetString("a", "\xff\xfe"), Engine::ArgumentError);
    EXPECT_THROW(StoredSettings::SetString("\xc3", "x"), Engine::ArgumentError);

    EXPECT_EQ(StoredSettings::GetString("a"), "1");
    EXPECT_EQ(TempFolder::Read(SettingsFile()), before);
}

// Kept inputs (hand-made and found by the fuzz target): a file that is not an object of strings
// is kept aside byte for byte; any other keeps every value, known or not, through a write.
TEST_F(StoredSettingsTest, EveryKeptInputIsKeptAsideWholeOrKeepsItsValuesThroughAWrite) {
    const std::filesystem::path inputs =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions/StoredSettings";
    for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
        SCOPED_TRACE(entry.path().string());
        TempFolder folder;
        ProcessState::Reset();
        _log.clear();
        UseFolder(folder.Path());
        const std::string contents = TempFolder::Read(entry.path().string());
        const std::string file = folder / StoredSettings::FILE_NAME;
        TempFolder::Write(file, contents);
        // The answer does not matter, as an input may or may not hold this key; the call is there
        // to make the store load the file.
        StoredSettings::HasKey("a");
        std::set<std::string> entries = folder.Entries();
        // The normal name being gone is how the test learns that the input was refused. It then
        // has to be under another name, unchanged, with one warning.
        if (!entries.contains(StoredSettings::FILE_NAME)) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(TempFolder::Read(folder / *entries.begin()), contents);
            ASSERT_EQ(_log.size(), 1u);
            EXPECT_THAT(_log[0].Message, HasSubstr("\"" + file + "\" cannot be used"));
            continue;
        }
        EXPECT_TRUE(_log.empty());
        // Forces the whole file to be rewritten, so a value the loader had dropped would be
        // missing after the reset below.
        StoredSettings::SetString("added", "1");
        ProcessState::Reset();
        UseFolder(folder.Path());
        std::string error;
        // The expected values come from the original bytes, not from the rewritten file, so a loss
        // during the write cannot hide.
        auto before = Engine::JsonTree::Parse(contents, error);
        ASSERT_TRUE(before) << error;
        for (const Engine::JsonValue& value : before->Root().Children()) {
            const std::string key(value.Key());
            EXPECT_EQ(StoredSettings::GetString(key), value.String()) << key;
        }
        EXPECT_EQ(StoredSettings::GetString("added"), "1");
    }
}

} // namespace
