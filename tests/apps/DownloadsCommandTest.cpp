#include "apps/player/DownloadsCommand.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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
        DownloadsCommand command(app);
        app.parse("downloads --data-dir '" + Data().string() + "' " + aArguments, false);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int exitCode = command.Run();
        std::string out = ::testing::internal::GetCapturedStdout();
        return {exitCode, out, ::testing::internal::GetCapturedStderr()};
    }

    std::string List(const std::string& aText) const {
        const auto file = DataFolder() / "list.json";
        std::ofstream(file) << aText;
        return "--config '" + file.string() + "'";
    }

    std::filesystem::path Data() const { return DataFolder() / "data"; }

    // Every file under the data folder with its content.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Data())) {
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
    std::ofstream(Data() / "settings.json") << "{ not json";
    std::ofstream(Data() / "downloads.json") << "{\"nextId\": 1e400}";
    std::ofstream(Data() / "videos" / "a.bin.0.part") << "part";
    const auto before = Snapshot();
    const auto run = Downloads("--status");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Out.find("cannot be read"), std::string::npos) << run.Out;
    EXPECT_EQ(Snapshot(), before);

    std::filesystem::remove_all(Data());
    EXPECT_EQ(Downloads("--status").ExitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(Data()));
}

} // namespace
} // namespace Testing
