#include "downloads/DataFolderLock.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

const std::string kBinary = OSTMERE_BINARY;

using Testing::ReadFile;

// `ostmere downloads` as a user runs it, in a folder of its own: a run that ends in its own
// time, and a second process owning the data folder.
class DownloadsBinaryTest : public ::testing::Test {
protected:
    struct Run {
        int ExitCode = -1;
        std::string Out;
        std::string Err;
    };

    // aArguments is pasted in unquoted, so that an option and its value become separate words.
    // Input comes from /dev/null, so the command cannot wait for a terminal.
    Run Downloads(const std::string& aArguments) const {
        const std::string command = kBinary + " downloads --data-dir '" + Data.string() + "' " +
                                    aArguments + " >'" + (Folder / "out.txt").string() + "' 2>'" +
                                    (Folder / "err.txt").string() + "' </dev/null";
        const int status = std::system(command.c_str());
        // system returns a wait status and not the exit code, hence the macros. Both files are
        // overwritten by the next call, so their text is copied out here.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Folder / "out.txt"),
                ReadFile(Folder / "err.txt")};
    }

    std::string List(const std::string& aText) const {
        const auto file = Folder / "list.json";
        std::ofstream(file) << aText;
        return "--config '" + file.string() + "'";
    }

    Testing::TempFolder _temp;
    const std::filesystem::path Folder{_temp.Path()};
    const std::filesystem::path Data = Folder / "data";
};

TEST_F(DownloadsBinaryTest, FilesThatFailForGoodEndTheRunWithASummary) {
    const auto run = Downloads(List(R"({"MaxActiveDownloads": 1, "Downloadables": [
        {"Id": "bad", "URL": "ftp://127.0.0.1:1/x", "fileName": "x..y.bin", "Priority": 2},
        {"Id": "later", "URL": "ftp://127.0.0.1:1/y", "fileName": "y.bin", "Priority": 1}]})"));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Out.find("bad failing: Protocol \"ftp\" not supported"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(", retry in "), std::string::npos) << run.Out;
    // A file given up on frees its slot: the next one is tried too.
    EXPECT_NE(run.Out.find("later: gave up: Protocol \"ftp\" not supported"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("gave up: no remaining download can finish"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("the queue is stored and resumes on the next run"), std::string::npos);

    const auto status = Downloads("--status");
    EXPECT_EQ(status.ExitCode, 0);
    EXPECT_NE(status.Out.find("failing: Protocol \"ftp\" not supported"), std::string::npos)
        << status.Out;
}

// `ostmere downloads | head -c 1`: the reader is gone long before the file has come.
TEST_F(DownloadsBinaryTest, AClosedOutputDoesNotEndTheRun) {
    Testing::LoopbackHttpServer server;
    const std::string body(200000, 'p');
    server.Serve("/p.bin", {body, 1000});
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.Release();
    });
    const auto script = Folder / "pipe.sh";
    std::ofstream(script) << "'" << kBinary << "' downloads --data-dir '" << Data.string() << "' "
                          << List(R"({"Downloadables": [{"Id": "p", "URL": ")" +
                                  server.Url("/p.bin") + R"(", "fileName": "p.bin"}]})")
                          << " 2>'" << (Folder / "err.txt").string()
                          << "' | head -c 1 >/dev/null\nexit ${PIPESTATUS[0]}\n";
    const std::string command = "bash '" + script.string() + "'";
    const int status = std::system(command.c_str());
    release.join();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadFile(Data / "videos" / "p.bin") == body);
    EXPECT_NE(ReadFile(Folder / "err.txt").find("the output cannot be written"), std::string::npos)
        << ReadFile(Folder / "err.txt");
}

TEST_F(DownloadsBinaryTest, ASecondOwnerOfTheDataFolderSaysWhoAndExits) {
    std::filesystem::create_directories(Data);
    // The lock stays held until the test body ends, so the child meets it, and the process it
    // names is this one.
    Korvel::DownloadManagement::DataFolderLock owner(Data);
    ASSERT_TRUE(owner.IsHeld());
    const auto run = Downloads(List(R"({"Downloadables": []})"));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("is in use by process " + std::to_string(getpid())), std::string::npos)
        << run.Err;
}

} // namespace
