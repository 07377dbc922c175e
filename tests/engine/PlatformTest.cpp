/*
 * The choice of the persistent data folder, the file test and the process-wide platform settings
 * are checked against real folders and environment variables. The settings outlive a single test,
 * so the fixture resets them before and after each one, and ScopedEnv puts changed variables back
 * when it leaves scope. In the table-driven test the environment is set first, then the state is
 * reset, then an override is applied, and after that the path is read.
 */
#include "engine/platform/Platform.h"

#include "tests/support/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using Engine::Platform;
using Engine::ProcessState;
using Engine::RuntimePlatform;
using Testing::TempFolder;

namespace {

// Restores an environment variable at the end of the test.
class ScopedEnv {
public:
    // The old value is copied into a string before Set() runs, because setenv may invalidate the
    // pointer getenv returned. The name is kept as a bare pointer, so it must outlive this object,
    // as a literal does.
    ScopedEnv(const char* aName, const std::optional<std::string>& aValue) : _name(aName) {
        if (const char* old = std::getenv(aName)) {
            _old = old;
        }
        Set(aValue);
    }
    // If _old is empty, the variable did not exist before and is removed again, not set to an
    // empty string.
    ~ScopedEnv() { Set(_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& aValue) {
        if (aValue) {
            ::setenv(_name, aValue->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    const char* _name;
    std::optional<std::string> _old;
};

class PlatformTest : public testing::Test {
protected:
    void SetUp() override { ProcessState::Reset(); }
    void TearDown() override { ProcessState::Reset(); }

    TempFolder _folder;
};

// For the two variables, nullopt means unset, while an empty string means set but empty; the
// fourth row depends on the difference.
struct DataPathRow {
    const char* Name;
    std::optional<std::string> Override; // relative to the test folder
    std::optional<std::string> XdgDataHome;
    std::optional<std::string> Home;
    std::string Expected;
};

const DataPathRow kDataPathRows[] = {
    {"override wins", "mine", "xdg", "home", "mine"},
    {"override loses its trailing slash", "mine/", "xdg", "home", "mine"},
    {"xdg data home", std::nullopt, "xdg", "home", "xdg/ostmere"},
    {"empty xdg data home is ignored", std::nullopt, "", "home", "home/.local/share/ostmere"},
    {"home", std::nullopt, std::nullopt, "home", "home/.local/share/ostmere"},
};

TEST_F(PlatformTest, PersistentDataPathIsChosenInOrderAndCreated) {
    for (const DataPathRow& row : kDataPathRows) {
        SCOPED_TRACE(row.Name);
        // A new folder for each row, so that a directory made by an earlier row cannot satisfy the
        // check below.
        TempFolder folder;
        // Unset and empty values pass through unchanged; anything else becomes a path inside this
        // row's folder.
        auto inFolder = [&](const std::optional<std::string>& aPath) -> std::optional<std::string> {
            return aPath && !aPath->empty() ? std::optional(folder / *aPath) : aPath;
        };
        ScopedEnv xdg("XDG_DATA_HOME", inFolder(row.XdgDataHome));
        ScopedEnv home("HOME", inFolder(row.Home));
        // Drops the override left by an earlier row, which would otherwise win over the
        // environment.
        ProcessState::Reset();
        if (row.Override) {
            Platform::SetPersistentDataPath(folder / *row.Override);
        }

        EXPECT_EQ(Platform::PersistentDataPath(), folder / row.Expected);
        EXPECT_TRUE(std::filesystem::is_directory(folder / row.Expected));
    }
}

TEST_F(PlatformTest, RemovingTheOverrideFallsBackToTheEnvironment) {
    ScopedEnv xdg("XDG_DATA_HOME", _folder / "xdg");
    Platform::SetPersistentDataPath(_folder / "mine");
    EXPECT_EQ(Platform::PersistentDataPath(), _folder / "mine");

    // An empty path removes the override.
    Platform::SetPersistentDataPath("");

    EXPECT_EQ(Platform::PersistentDataPath(), _folder / "xdg/ostmere");
}

TEST_F(PlatformTest, FolderThatCannotBeCreatedIsReportedByName) {
    // A regular file stands where a parent folder is needed, so creating the folder below it must
    // fail.
    TempFolder::Write(_folder / "blocker", "a file, not a folder");
    std::vector<std::string> warnings;
    Engine::Log::SetEcho(false);
    Engine::Log::AddSink([&](Engine::LogLevel, const std::string& aMessage, auto*) {
        warnings.push_back(aMessage);
    });
    Platform::SetPersistentDataPath(_folder / "blocker/data");

    EXPECT_EQ(Platform::PersistentDataPath(), _folder / "blocker/data");
    // Setting the path and reading it together give one warning, and the path is returned all the
    // same.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(_folder / "blocker/data"), std::string::npos) << warnings[0];
}

TEST_F(PlatformTest, FileExistsOnlyForFiles) {
    TempFolder::Write(_folder / "video.mp4", "data");
    std::filesystem::create_directory(_folder / "videos");
    // A link to a file counts as a file.
    std::filesystem::create_symlink(_folder / "video.mp4", _folder / "link.mp4");

    EXPECT_TRUE(Platform::FileExists(_folder / "video.mp4"));
    EXPECT_TRUE(Platform::FileExists(_folder / "link.mp4"));
    EXPECT_FALSE(Platform::FileExists(_folder / "videos"));
    EXPECT_FALSE(Platform::FileExists(_folder / "missing.mp4"));
    EXPECT_FALSE(Platform::FileExists(""));
}

TEST_F(PlatformTest, ResetRestoresPlatformAndFrameRateDefaults) {
    EXPECT_EQ(Platform::Current(), RuntimePlatform::DESKTOP);
    EXPECT_EQ(Platform::TargetFrameRate(), -1);
    Platform::SetCurrent(RuntimePlatform::ANDROID);
    Platform::SetTargetFrameRate(60);
    EXPECT_TRUE(Platform::IsAndroid());
    EXPECT_EQ(Platform::TargetFrameRate(), 60);

    ProcessState::Reset();

    EXPECT_FALSE(Platform::IsAndroid());
    EXPECT_EQ(Platform::TargetFrameRate(), -1);
}

} // namespace
