#include "apps/player/DownloadsCommand.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace Testing {
namespace {

// The downloads command run in-process, as main dispatches it, with its output captured.
class DownloadsCommandTest : public EngineTest {
protected:
    struct Run {
        int ExitCode = -1;
        std::string Out;
        std::string Err;
    };

    Run Downloads(const std::string& aArguments) const {
        CLI::App app;
        // Built before parse, because the parser has to know the subcommand and its options by
        // then.
        DownloadsCommand command(app);
        // The false tells the parser that the text does not begin with a program name. No shell is
        // involved; the parser splits the text and handles the quotes itself.
        app.parse("downloads --data-dir '" + Data().string() + "' " + aArguments, false);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int exitCode = command.Run();
        // GoogleTest allows one capture per stream at a time, so both have to be ended here before
        // Downloads can be called again.
        std::string out = ::testing::internal::GetCapturedStdout();
        return {exitCode, out, ::testing::internal::GetCapturedStderr()};
    }

    std::string List(const std::string& aText) const {
        const auto file = DataFolder() / "list.json";
        std::ofstream(file) << aText;
        return "--config '" + file.string() + "'";
    }

    // The stored settings stay loaded for as long as their folder is the same, as in one
    // process: a row that needs a fresh data folder takes a new name.
    std::filesystem::path Data() const { return DataFolder() / DataName; }
    std::string DataName = "data";

    // A list of one file, "a", fetched from aUrl to a.bin.
    std::string OneFile(const std::string& aUrl) const {
        return List(R"({"Downloadables": [{"Id": "a", "URL": ")" + aUrl +
                    R"(", "fileName": "a.bin"}]})");
    }

    // Every file under the data folder with its content.
    std::map<std::string, std::string> Snapshot() const {
        // Sorted by path, so two snapshots compare equal whatever order the folder is read in. The
        // folder must exist, or the iterator throws.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Data())) {
            // Folders are entered as "/", so a new empty folder changes the snapshot too.
            files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "/";
        }
        return files;
    }
};

TEST_F(DownloadsCommandTest, ABadListIsRejectedWithTheLocationOfTheFault) {
    const std::string entry = R"({"Id": "a", "URL": "http://127.0.0.1:1/a", "fileName": "a.bin")";
    struct Row {
        std::string List;
        std::string Where; // after the file's name
    };
    const Row rows[] = {
        {R"({"Downloadables": [)" + entry + R"(, "Priority": 1e400}]})",
         " line 1, column 96: expected a number within the range of a double"},
        {R"({"Downloadables": [)" + entry + R"(, "Priority": 9223372036854775808}]})",
         "/Downloadables/0/Priority (line 1, column 96): "},
        {R"({"MaxActiveDownloads": 0, "Downloadables": []})",
         "/MaxActiveDownloads (line 1, column 24): "},
        {R"({"MaxActiveDownloads": 4294967297, "Downloadables": []})",
         "/MaxActiveDownloads (line 1, column 24): "},
        {R"({"Downloadables": [)" + entry + "}, " + entry + "}]}",
         "/Downloadables/1/Id (line 1, column 92): "},
        {R"({"Downloadables": [)" + entry + R"(}, {"Id": "b", "URL": "u", "fileName": "a.bin"}]})",
         "/Downloadables/1/fileName ("},
        {R"({"Downloadables": [{"Id": "a", "URL": "u", "fileName": "."}]})",
         "/Downloadables/0/fileName ("},
        {R"({"Downloadables": [{"Id": "a", "URL": "u", "fileName": "../a"}]})",
         "/Downloadables/0/fileName ("},
        {R"({"Downloadables": [)" + entry +
             R"(}, {"Id": "b", "URL": "u", "fileName": "a.bin.1.part"}]})",
         "/Downloadables/1/fileName ("},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.List);
        const auto run = Downloads(List(row.List));
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("list.json:" + row.Where), std::string::npos) << run.Err;
    }
}

TEST_F(DownloadsCommandTest, WithoutAListItAsksForOne) {
    const auto run = Downloads("");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Err.find("give --config FILE (or --status)"), std::string::npos) << run.Err;
}

TEST_F(DownloadsCommandTest, EveryFileFinishesAndTheStatusShowsThemStored) {
    LoopbackHttpServer server;
    server.Serve("/intro.bin", {.Body = std::string(100000, 'i')});
    server.Serve("/credits.bin", {.Body = "credits"});
    const auto run = Downloads(List(R"({"MaxActiveDownloads": 1, "Downloadables": [
        {"Id": "intro", "URL": ")" + server.Url("/intro.bin") +
                                    R"(", "fileName": "intro.bin", "Priority": 2},
        {"Id": "credits", "URL": ")" +
                                    server.Url("/credits.bin") +
                                    R"(", "fileName": "credits.bin", "Priority": 1},
        {"Id": "menu", "URL": "", "fileName": "menu.bin", "InternalFile": true}]})"));

    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_LT(run.Out.find("finished intro"), run.Out.find("finished credits")) << run.Out;
    EXPECT_NE(run.Out.find("intro: finished, 100000 bytes at"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("credits: finished, 7 bytes at"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("menu: not requested (internal file)"), std::string::npos) << run.Out;
    EXPECT_EQ(ReadFile(Data() / "videos" / "credits.bin"), "credits");
    // The queue stays in the scene and may still announce records: the report, gone, hears
    // none of them.
    EXPECT_EQ(Korvel::Events::EventDispatcher::Ins().ListenerCount(
                  Korvel::DownloadManagement::ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              0u);

    const auto before = Snapshot();
    const auto status = Downloads("--status");
    EXPECT_EQ(status.ExitCode, 0);
    const auto finished = status.Out.find("FinishedDownloads:");
    ASSERT_NE(finished, std::string::npos) << status.Out;
    EXPECT_NE(status.Out.find("  intro  priority 2", finished), std::string::npos) << status.Out;
    EXPECT_NE(status.Out.find("  credits  priority 1", finished), std::string::npos) << status.Out;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DownloadsCommandTest, TheStatusOnlyReads) {
    std::filesystem::create_directories(Data() / "videos");
    // Neither JSON file can be parsed, and a partial download lies beside them. The status has to
    // say so, still exit with 0, and leave all three as they are.
    std::ofstream(Data() / "settings.json") << "{ not json";
    std::ofstream(Data() / "downloads.json") << "{\"nextId\": 1e400}";
    std::ofstream(Data() / "videos" / "a.bin.0.part") << "part";
    const auto before = Snapshot();
    const auto run = Downloads("--status");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Out.find("cannot be read"), std::string::npos) << run.Out;
    EXPECT_EQ(Snapshot(), before);

    // Without a data folder the status still succeeds and must not create one.
    std::filesystem::remove_all(Data());
    EXPECT_EQ(Downloads("--status").ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(Data()));
}

std::string Body(std::size_t aSize) {
    std::string body(aSize, '\0');
    for (std::size_t i = 0; i < aSize; ++i) {
        body[i] = static_cast<char>(i * 7 + i / 251);
    }
    return body;
}

// One run of a list of one file against a server that misbehaves: "finished" appears only with
// the whole file in place, and a file that cannot come ends the run with a summary saying why.
TEST_F(DownloadsCommandTest, EveryRunEndsWithTheWholeFileOrSaysWhyNot) {
    LoopbackHttpServer server;
    LoopbackHttpServer stopped;
    const std::string refused = stopped.Url("/a.bin");
    stopped.Stop();
    const std::string body = Body(300000);
    LoopbackHttpServer::Resource cut{body};
    cut.SendLength = false;
    cut.CloseAt = 100000;
    cut.CloseTimes = 1;
    server.Serve("/cut.bin", cut);
    LoopbackHttpServer::Resource loop;
    loop.Status = 302;
    loop.Location = server.Url("/loop.bin");
    server.Serve("/loop.bin", loop);
    LoopbackHttpServer::Resource broken;
    broken.Status = 500;
    server.Serve("/broken.bin", broken);
    struct Row {
        const char* Name;
        std::string Url;
        int ExitCode;
        std::vector<std::string> Lines;
        bool FileIsWhole;
    };
    const Row rows[] = {
        {"no length, cut short", server.Url("/cut.bin"), 0, {"finished a", "a: finished"}, true},
        {"redirect loop",
         server.Url("/loop.bin"),
         1,
         {"a: gave up: more than 10 redirects", "gave up: no remaining download can finish"},
         false},
        {"server error",
         server.Url("/broken.bin"),
         1,
         {"a failing: HTTP 500", "a: gave up: HTTP 500"},
         false},
        {"refused port", refused, 1, {"a: gave up: ", "port"}, false},
        {"password in the URL",
         "http://viewer:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/loop.bin",
         1,
         {"a: gave up: more than 10 redirects"},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        DataName = row.Name;
        const auto run = Downloads(OneFile(row.Url) + " --retry-for 1");
        EXPECT_EQ(run.ExitCode, row.ExitCode) << run.Out << run.Err;
        for (const auto& line : row.Lines) {
            EXPECT_NE(run.Out.find(line), std::string::npos) << line << "\n" << run.Out;
        }
        EXPECT_EQ(run.Out.find("finished") != std::string::npos, row.FileIsWhole) << run.Out;
        EXPECT_EQ(std::filesystem::exists(Data() / "videos" / "a.bin"), row.FileIsWhole);
        if (row.FileIsWhole) {
            EXPECT_EQ(ReadFile(Data() / "videos" / "a.bin"), body);
        }
        EXPECT_EQ((run.Out + run.Err).find("hunter2"), std::string::npos) << run.Out << run.Err;
        // Each failure once, however often it is tried again.
        const auto failing = run.Out.find(" failing: ");
        if (failing != std::string::npos) {
            EXPECT_EQ(run.Out.find(" failing: ", failing + 1), std::string::npos) << run.Out;
            EXPECT_EQ(run.Err.find(" failed: "), std::string::npos) << run.Err;
        }
    }
}

// Runs over the same data folder, with the list changed in between: the list is the truth.
TEST_F(DownloadsCommandTest, TheListIsTheTruthAcrossRuns) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Resource broken;
    broken.Status = 500;
    server.Serve("/wrong.bin", broken);
    server.Serve("/a.bin", {.Body = "the file a"});
    server.Serve("/b.bin", {.Body = "the file b"});
    auto requestsOf = [&](const std::string& aPath) {
        const auto requests = server.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const auto& aRequest) { return aRequest.Path == aPath; });
    };

    EXPECT_EQ(Downloads(OneFile(server.Url("/wrong.bin")) + " --retry-for 1").ExitCode, 1);
    const auto wrongRequests = requestsOf("/wrong.bin");
    const auto corrected = Downloads(OneFile(server.Url("/a.bin")));
    EXPECT_EQ(corrected.ExitCode, 0) << corrected.Out << corrected.Err;
    EXPECT_EQ(requestsOf("/wrong.bin"), wrongRequests);
    EXPECT_EQ(ReadFile(Data() / "videos" / "a.bin"), "the file a");

    const auto other = Downloads(List(R"({"Downloadables": [{"Id": "b", "URL": ")" +
                                      server.Url("/b.bin") + R"(", "fileName": "b.bin"}]})"));
    EXPECT_EQ(other.ExitCode, 0) << other.Out << other.Err;
    const auto again = Downloads(OneFile(server.Url("/a.bin")));
    EXPECT_EQ(again.ExitCode, 0) << again.Out << again.Err;
    EXPECT_EQ(requestsOf("/a.bin"), 1);
    EXPECT_EQ(ReadFile(Data() / "settings.json").find("unreadable"), std::string::npos);

    std::filesystem::remove(Data() / "videos" / "a.bin");
    const auto missing = Downloads(OneFile(server.Url("/a.bin")));
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Out.find("a: missing: finished earlier, but its file has been removed"),
              std::string::npos)
        << missing.Out;
}

TEST_F(DownloadsCommandTest, AListAskingForMoreThanFourTransfersGetsThem) {
    LoopbackHttpServer server;
    std::string entries;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        server.Serve("/" + name, {Body(20000), 1000});
        entries += std::string(i ? ", " : "") + R"({"Id": "f)" + std::to_string(i) +
                   R"(", "URL": ")" + server.Url("/" + name) + R"(", "fileName": ")" + name +
                   R"("})";
    }
    bool sawSix = false;
    std::thread release([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(sawSix = server.HeldReplies() == 6) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.Release();
    });
    const auto run =
        Downloads(List(R"({"MaxActiveDownloads": 6, "Downloadables": [)" + entries + "]}"));
    release.join();
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_TRUE(sawSix);
}

// A stop signal ends the run as Ctrl-C does, with the queue stored and the signal's own code.
TEST_F(DownloadsCommandTest, AStopSignalEndsTheRunCleanlyWithItsOwnCode) {
    struct Row {
        int Signal;
        const char* Name;
    };
    for (const Row row : {Row{SIGINT, "INT"}, Row{SIGTERM, "TERM"}, Row{SIGHUP, "HUP"}}) {
        SCOPED_TRACE(row.Name);
        DataName = std::string("data-") + row.Name;
        std::filesystem::create_directories(Data());
        std::ofstream(Data() / "settings.json.tmp-Ab12Cd") << "{\"half";
        std::thread stop([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(getpid(), row.Signal);
        });
        const auto run = Downloads(OneFile("http://127.0.0.1:1/a.bin") + " --wifi off");
        stop.join();
        EXPECT_EQ(run.ExitCode, 128 + row.Signal);
        EXPECT_NE(run.Out.find("waiting for Wi-Fi"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find(std::string("stopped by ") + row.Name + ": the queue is stored"),
                  std::string::npos)
            << run.Out;
        EXPECT_NE(run.Out.find("summary:"), std::string::npos) << run.Out;
        EXPECT_FALSE(std::filesystem::exists(Data() / "settings.json.tmp-Ab12Cd"));
        EXPECT_NE(ReadFile(Data() / "settings.json").find("a.bin"), std::string::npos);
    }
}

TEST_F(DownloadsCommandTest, ADownloadFolderThatLinksOutIsRefused) {
    std::filesystem::create_directories(Data());
    std::filesystem::create_directories(DataFolder() / "elsewhere");
    std::filesystem::create_directory_symlink(DataFolder() / "elsewhere", Data() / "videos");
    const auto run = Downloads(OneFile("http://127.0.0.1:1/a.bin"));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(HasLogContaining("downloads are off: the download folder"));
    EXPECT_TRUE(HasLogContaining("is a symbolic link"));
    EXPECT_TRUE(std::filesystem::is_empty(DataFolder() / "elsewhere"));
}

} // namespace
} // namespace Testing
