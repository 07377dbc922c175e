/*
 * Checks that an atomic write either replaces a file completely or leaves the old contents alone
 * and explains why, with no extra file left in the folder in either case.
 */
#include "engine/platform/TextFile.h"

#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using Engine::ReadTextFile;
using Engine::WriteTextFileAtomically;
using testing::HasSubstr;
using Testing::TempFolder;

namespace {

TEST(TextFileTest, AnAtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempFolder folder;
    const auto file = folder / "values.json";
    // The returned optional carries the reason for a failure, so an empty one means success. The
    // second write goes over an existing file.
    ASSERT_FALSE(WriteTextFileAtomically(file, "old").has_value());
    ASSERT_FALSE(WriteTextFileAtomically(file, "new\n").has_value());
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_EQ(text, "new\n");
    EXPECT_THAT(folder.Entries(), testing::ElementsAre("values.json"));
}

TEST(TextFileTest, AFailedAtomicWriteSaysWhatFailedAndKeepsTheOldFile) {
    TempFolder folder;
    const auto file = folder / "values.json";
    ASSERT_FALSE(WriteTextFileAtomically(file, "kept").has_value());
    // A folder in the file's place is not replaced.
    const auto blocked = folder / "blocked";
    // The nested folder makes the target non-empty as well, so replacing it would lose something.
    std::filesystem::create_directories(blocked + "/inside");
    auto failure = WriteTextFileAtomically(blocked, "lost");
    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, HasSubstr("it is a folder"));
    auto missing = WriteTextFileAtomically(folder / "no-such-folder/x.json", "lost");
    ASSERT_TRUE(missing.has_value());
    EXPECT_THAT(*missing, HasSubstr("its folder does not exist"));
    std::string text;
    ASSERT_TRUE(ReadTextFile(file, text));
    EXPECT_EQ(text, "kept");
    // The listing is sorted, and its having just two names shows that the failed attempts left no
    // temporary file.
    EXPECT_THAT(folder.Entries(), testing::ElementsAre("blocked", "values.json"));
}

} // namespace
