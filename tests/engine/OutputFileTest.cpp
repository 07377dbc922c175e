/*
 * Checks that OutputFile either puts the complete new bytes in place or leaves what was there,
 * with no temporary file behind. The table kRows sends WriteWhole to ordinary files, links,
 * devices, folders and broken paths, each in a fresh TempFolder. The remaining tests cover file
 * modes, a file dropped before Commit, writing at an earlier offset, and Check, which only
 * reports.
 */
#include "engine/platform/OutputFile.h"

#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>

using Engine::OutputFile;
using testing::HasSubstr;
using Testing::TempFolder;

namespace {

const std::string kOld = "the previous, good file\n";
const std::string kNew = std::string(200000, 'n'); // more than one buffer's worth

// Lowers the process's file size limit for a while, so that a write fails part way as on a
// full disk, with the signal that would end the process ignored.
class FileSizeLimit {
public:
    // Saves the old limit and signal handler for the destructor, so an object of this class
    // affects the whole process for exactly as long as it lives.
    explicit FileSizeLimit(rlim_t aBytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor may
        // raise the soft limit again without special rights.
        lowered.rlim_cur = aBytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so the signal is still ignored for as long as
        // the low limit holds.
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _handler);
    }

private:
    rlimit _saved{};
    void (*_handler)(int) = nullptr;
};

// One target and its outcome. Failure is looked for inside the message, so a row gives only the
// telling part.
struct Row {
    const char* Name;
    // Makes what the path names (the folder holds "old.txt" with kOld); returns the path.
    std::function<std::string(const TempFolder&)> Target;
    const char* Failure; // empty: the write succeeds
    const char* Holder;  // the file in the folder that then holds the bytes; empty: none
    rlim_t SizeLimit = RLIM_INFINITY;
};

// In the row of the full disk the limit is 1000 bytes against the 200000 of kNew, so the write
// begins and then fails, and old.txt must still hold kOld.
const Row kRows[] = {
    {"a new file", [](const TempFolder& aFolder) { return aFolder / "new.txt"; }, "", "new.txt"},
    {"an existing file", [](const TempFolder& aFolder) { return aFolder / "old.txt"; }, "",
     "old.txt"},
    {"a link to a file",
     [](const TempFolder& aFolder) {
         // The link's target is relative, so it resolves within the temporary folder.
         std::filesystem::create_symlink("old.txt", aFolder / "link.txt");
         return aFolder / "link.txt";
     },
     "", "old.txt"},
    {"a link to nothing yet",
     [](const TempFolder& aFolder) {
         // made.txt does not exist yet: writing through the link has to create it and leave the
         // link in place.
         std::filesystem::create_symlink("made.txt", aFolder / "link.txt");
         return aFolder / "link.txt";
     },
     "", "made.txt"},
    {"the null device", [](const TempFolder&) { return std::string("/dev/null"); }, "", ""},
    {"a full device", [](const TempFolder&) { return std::string("/dev/full"); },
     "writing: No space left on device", ""},
    {"a full disk", [](const TempFolder& aFolder) { return aFolder / "old.txt"; },
     "writing: File too large", "", 1000},
    {"a folder",
     [](const TempFolder& aFolder) {
         std::filesystem::create_directory(aFolder / "folder");
         return aFolder / "folder";
     },
     "it is a folder", ""},
    {"a link to a folder",
     [](const TempFolder& aFolder) {
         std::filesystem::create_directory(aFolder / "folder");
         std::filesystem::create_directory_symlink("folder", aFolder / "link");
         return aFolder / "link";
     },
     "it is a folder", ""},
    {"a FIFO nobody reads",
     [](const TempFolder& aFolder) {
         ::mkfifo((aFolder / "fifo").c_str(), 0600);
         // Opening a FIFO for writing normally blocks until a reader comes, so a plain open would
         // hang the test here instead of failing.
         return aFolder / "fifo";
     },
     "it is a FIFO that no process reads", ""},
    {"a missing folder", [](const TempFolder& aFolder) { return aFolder / "missing/new.txt"; },
     "its folder does not exist", ""},
    {"a file as its folder", [](const TempFolder& aFolder) { return aFolder / "old.txt/new.txt"; },
     "Not a directory", ""},
    {"a loop of links",
     [](const TempFolder& aFolder) {
         // a leads to b and b back to a, so the path never resolves.
         std::filesystem::create_symlink("b", aFolder / "a");
         std::filesystem::create_symlink("a", aFolder / "b");
         return aFolder / "a";
     },
     "Too many levels of symbolic links", ""},
};

TEST(OutputFileTest, WritesWholeOrKeepsWhatWasThere) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Name);
        TempFolder folder;
        TempFolder::Write(folder / "old.txt", kOld);
        const std::string path = row.Target(folder);
        // Taken after Target has run, so the links and folders a row makes count as already there.
        const std::set<std::string> before = folder.Entries();
        std::optional<std::string> failure;
        {
            // The inner scope restores the limit before the checks below, so that it governs the
            // write alone.
            FileSizeLimit limit(row.SizeLimit);
            failure = OutputFile::WriteWhole(path, kNew);
        }
        if (*row.Failure == '\0') {
            EXPECT_EQ(failure, std::nullopt);
        } else {
            ASSERT_TRUE(failure.has_value());
            EXPECT_THAT(*failure, HasSubstr(row.Failure));
        }
        if (*row.Holder != '\0') {
            EXPECT_EQ(TempFolder::Read(folder / row.Holder), kNew);
        }
        // Unless the row writes to old.txt itself, its content must be untouched, whether the
        // write succeeded or failed.
        if (std::string(row.Holder) != "old.txt") {
            EXPECT_EQ(TempFolder::Read(folder / "old.txt"), kOld);
        }
        std::set<std::string> after = folder.Entries();
        // A file the write was meant to create is taken out before comparing: new.txt is erased,
        // while old.txt was there before and stays in both sets. An empty Holder erases nothing.
        if (!before.contains(row.Holder)) {
            after.erase(row.Holder);
        }
        EXPECT_EQ(after, before) << "a temporary file is left, or a link was replaced";
    }
}

TEST(OutputFileTest, AReplacedFileKeepsItsModeAndALinkStaysALink) {
    TempFolder folder;
    TempFolder::Write(folder / "old.txt", kOld);
    // 0640 differs both from the 0644 a new file usually gets and from the 0600 of mkstemp, so it
    // can only have come from the old file.
    std::filesystem::permissions(folder / "old.txt", std::filesystem::perms(0640));
    std::filesystem::create_symlink("old.txt", folder / "link.txt");
    ASSERT_EQ(OutputFile::WriteWhole(folder / "link.txt", "new"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(TempFolder::Read(folder / "old.txt"), "new");
    EXPECT_EQ(std::filesystem::status(folder / "old.txt").permissions(),
              std::filesystem::perms(0640));
}

TEST(OutputFileTest, AnAbandonedFileLeavesNothingAndWritesAtGoBack) {
    TempFolder folder;
    TempFolder::Write(folder / "old.txt", kOld);
    {
        // Leaves the inner scope without Commit, so the written bytes are dropped and old.txt
        // keeps its content.
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.Open(folder / "old.txt", error)) << error;
        EXPECT_EQ(folder.Entries().size(), 2u); // the temporary file shows the folder works
        file.Write("lost");
    }
    EXPECT_EQ(TempFolder::Read(folder / "old.txt"), kOld);
    EXPECT_THAT(folder.Entries(), testing::ElementsAre("old.txt"));

    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(folder / "header.bin", error)) << error;
    ASSERT_TRUE(file.IsSeekable());
    file.Write("....body");
    // Overwrites the four dots at offset 0 and leaves the rest alone, as when a header is known
    // only after the body: "....body" becomes "headbody".
    file.WriteAt(0, "head");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(TempFolder::Read(folder / "header.bin"), "headbody");
}

TEST(OutputFileTest, CheckTouchesNothing) {
    TempFolder folder;
    EXPECT_EQ(OutputFile::Check(folder / "new.txt"), std::nullopt);
    EXPECT_EQ(OutputFile::Check("/dev/null"), std::nullopt);
    // value_or turns a missing failure into an empty text, which fails the match instead of
    // reading an empty optional.
    EXPECT_THAT(OutputFile::Check(folder / "missing/new.txt").value_or(""),
                HasSubstr("its folder does not exist"));
    EXPECT_THAT(OutputFile::Check(folder.Path()).value_or(""), HasSubstr("it is a folder"));
    // Not even new.txt, which Check found writable, has been created.
    EXPECT_TRUE(folder.Entries().empty());
}

} // namespace
