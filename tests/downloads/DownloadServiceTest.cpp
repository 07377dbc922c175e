#include "downloads/DownloadService.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {

using Korvel::DownloadManagement::DownloadService;
using Testing::LoopbackHttpServer;
using Testing::TempFolder;

std::string RandomBody(std::size_t aSize) {
    std::mt19937 generator(static_cast<unsigned>(aSize));
    std::string body(aSize, '\0');
    for (auto& byte : body) {
        byte = static_cast<char>(generator());
    }
    return body;
}

std::string ReadFile(const std::filesystem::path& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class DownloadServiceTest : public ::testing::Test {
protected:
    static constexpr std::size_t SIZE = 1 << 20;

    void SetUp() override {
        Engine::ProcessState::Reset();
        Engine::Log::SetEcho(false);
        Engine::Log::AddSink(
            [this](Engine::LogLevel aLevel, const std::string& aMessage, const Engine::Object*) {
                if (aLevel == Engine::LogLevel::WARNING) {
                    Warnings.push_back(aMessage);
                }
            });
        Base = std::filesystem::path(Scratch.Path()) / "base";
        Server = std::make_unique<LoopbackHttpServer>();
    }

    void TearDown() override {
        Service.reset();
        Server.reset();
        std::filesystem::remove_all(Base);
        Engine::ProcessState::Reset();
    }

    DownloadService& StartService(double aRetryBaseDelay = 0.05) {
        Service =
            std::make_unique<DownloadService>(Base, DownloadService::Options{aRetryBaseDelay, 60});
        return *Service;
    }

    std::filesystem::path Folder() const { return Base / DownloadService::DOWNLOAD_FOLDER; }

    // Main-thread calls also write the worker's log lines, so waiting keeps calling one.
    bool WaitFor(const std::function<bool()>& aCondition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!aCondition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (Service) {
                Service->Poll();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    bool WaitDone(std::int64_t aId) {
        return WaitFor([&] { return Service->GetDownloadProgress(aId) == 1.0; });
    }

    // Keeps polling for a short while to show that nothing starts.
    void Observe(const std::function<void()>& aCheck) {
        for (int i = 0; i < 30; ++i) {
            Service->Poll();
            aCheck();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TempFolder Scratch;
    std::filesystem::path Base; // the service's base folder, inside Scratch; the service makes it
    std::unique_ptr<LoopbackHttpServer> Server;
    std::unique_ptr<DownloadService> Service;
    std::vector<std::string> Warnings;
};

TEST_F(DownloadServiceTest, CompleteDownloadHasIdenticalBytesAndNoLeftovers) {
    struct Row {
        const char* label;
        bool sendLength;
        std::function<std::string(const std::string& aFolder)> destination;
    };
    const Row rows[] = {
        {"file URI", true, [](const std::string& aFolder) { return "file://" + aFolder + "/a"; }},
        {"absolute path", true, [](const std::string& aFolder) { return aFolder + "/a"; }},
        {"bare name, no length", false, [](const std::string&) { return std::string("a"); }},
    };
    const std::string body = RandomBody(SIZE + 123);
    Server->Serve("/a.bin", {body});
    Server->Serve("/b.bin", {body, LoopbackHttpServer::NONE, LoopbackHttpServer::NONE, false});
    auto& service = StartService();
    EXPECT_EQ(service.FileDirectory("videos"), Folder().string());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::filesystem::remove(Folder() / "a");
        auto id = service.StartManagedDownload(Server->Url(row.sendLength ? "/a.bin" : "/b.bin"),
                                               row.destination(service.FileDirectory("videos")),
                                               "a video");
        ASSERT_TRUE(WaitDone(id));
        EXPECT_EQ(ReadFile(Folder() / "a"), body);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
    }
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(DownloadServiceTest, ProgressStaysBelowOneUntilTheFileIsInPlace) {
    const std::string body = RandomBody(SIZE);
    Server->Serve("/v.bin", {body, SIZE - 1});
    auto& service = StartService();
    auto id = service.StartManagedDownload(Server->Url("/v.bin"), "v.bin", "");
    const double almost = double(SIZE - 1) / SIZE;
    ASSERT_TRUE(WaitFor([&] { return service.GetDownloadProgress(id) == almost; }));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "v.bin"));

    Server->Release();
    ASSERT_TRUE(WaitFor([&] {
        // Between the last byte and the rename the progress sits just below 1.
        double progress = service.GetDownloadProgress(id);
        EXPECT_LE(progress, 1.0);
        if (progress == 1.0) {
            EXPECT_EQ(ReadFile(Folder() / "v.bin"), body);
        }
        return progress == 1.0;
    }));
}

class DownloadServiceRestartTest : public DownloadServiceTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(DownloadServiceRestartTest, NewServiceOnTheSameFolderFinishesTheTransfer) {
    const bool honourRange = GetParam();
    const std::size_t hold = 300000;
    const std::string body = RandomBody(SIZE);
    Server->Serve("/r.bin", {body, hold, LoopbackHttpServer::NONE, true, honourRange});
    StartService();
    auto id = Service->StartManagedDownload(Server->Url("/r.bin"), "r.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Service->GetDownloadProgress(id) == double(hold) / SIZE; }));
    Service.reset();
    Server->Release();

    StartService();
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(ReadFile(Folder() / "r.bin"), body);
    auto requests = Server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Range, "");
    EXPECT_EQ(requests[1].Range, "bytes=300000-");
    EXPECT_GT(Service->StartManagedDownload(Server->Url("/r.bin"), "r2.bin", ""), id);
    EXPECT_TRUE(Warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(ServerRange, DownloadServiceRestartTest, ::testing::Bool(),
                         [](const auto& aInfo) { return aInfo.param ? "Honoured" : "Ignored"; });

TEST_F(DownloadServiceTest, FailedAttemptsNeverCompleteAndWarnOncePerFailureWithBackOff) {
    LoopbackHttpServer stopped;
    const std::string refusedUrl = stopped.Url("/gone.bin");
    stopped.Stop();
    Server->Serve("/cut.bin", {RandomBody(SIZE), LoopbackHttpServer::NONE, 1000});
    struct Row {
        std::string url;
        const char* reason;
        bool reachesServer;
    };
    const Row rows[] = {
        {Server->Url("/missing.bin"), "HTTP 404", true},
        {Server->Url("/cut.bin"), "transfer closed", true},
        {refusedUrl, "connect", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        const auto firstRequest = Server->Requests().size();
        Warnings.clear();
        StartService(0.2);
        auto id = Service->StartManagedDownload(row.url, "f.bin", "");
        ASSERT_TRUE(WaitFor([&] {
            EXPECT_LT(Service->GetDownloadProgress(id), 1.0);
            return Warnings.size() >= 3;
        }));
        auto requests = Server->Requests();
        requests.erase(requests.begin(), requests.begin() + firstRequest);
        Service.reset();
        ASSERT_EQ(Warnings.size(), 3u);
        for (const auto& warning : Warnings) {
            EXPECT_NE(warning.find(row.url), std::string::npos) << warning;
            EXPECT_NE(warning.find(row.reason), std::string::npos) << warning;
        }
        EXPECT_FALSE(std::filesystem::exists(Folder() / "f.bin"));
        if (row.reachesServer) {
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_GE(requests[1].Time - requests[0].Time, 0.2);
            EXPECT_GE(requests[2].Time - requests[1].Time, 0.4);
        }
        std::filesystem::remove_all(Base);
    }
}

TEST_F(DownloadServiceTest, ServerStoppedMidTransferNeverCompletesAndResumesWhenBack) {
    const std::string body = RandomBody(SIZE);
    Server->Serve("/s.bin", {body, 200000});
    auto& service = StartService();
    const auto url = Server->Url("/s.bin");
    auto id = service.StartManagedDownload(url, "s.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 1; }));
    const auto port = Server->Port();
    Server->Stop();
    ASSERT_TRUE(WaitFor([&] {
        EXPECT_LT(service.GetDownloadProgress(id), 1.0);
        return Warnings.size() >= 3;
    }));
    for (const auto& warning : Warnings) {
        EXPECT_NE(warning.find(url), std::string::npos) << warning;
    }

    Server = std::make_unique<LoopbackHttpServer>(port);
    Server->Serve("/s.bin", {body});
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(ReadFile(Folder() / "s.bin"), body);
    EXPECT_EQ(Server->Requests().back().Range, "bytes=200000-");
}

TEST_F(DownloadServiceTest, UnknownIdsNeverComplete) {
    Server->Serve("/u.bin", {"tiny"});
    auto& service = StartService();
    auto known = service.StartManagedDownload(Server->Url("/u.bin"), "u.bin", "");
    ASSERT_TRUE(WaitDone(known));
    for (std::int64_t id : {std::int64_t{-1}, known + 1, std::int64_t{1} << 40}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(service.GetDownloadProgress(id), 0.0);
    }
}

TEST_F(DownloadServiceTest, WifiOffPausesTransfersAndWifiOnResumesThem) {
    const std::string body = RandomBody(SIZE);
    Server->Serve("/w.bin", {body, 100000});
    Server->Serve("/later.bin", {body});
    auto& service = StartService();
    EXPECT_TRUE(service.IsConnectedToWifi());
    auto id = service.StartManagedDownload(Server->Url("/w.bin"), "w.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 1; }));

    service.SetWifiConnected(false);
    EXPECT_FALSE(service.IsConnectedToWifi());
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 0; }));
    Server->Release();
    auto later = service.StartManagedDownload(Server->Url("/later.bin"), "later.bin", "");
    Observe([&] {
        EXPECT_LT(service.GetDownloadProgress(id), 1.0);
        EXPECT_EQ(service.GetDownloadProgress(later), 0.0);
        EXPECT_EQ(Server->Requests().size(), 1u);
    });

    service.SetWifiConnected(true);
    ASSERT_TRUE(WaitDone(id));
    ASSERT_TRUE(WaitDone(later));
    EXPECT_EQ(ReadFile(Folder() / "w.bin"), body);
    std::set<std::string> ranges;
    for (const auto& request : Server->Requests()) {
        ranges.insert(request.Path + " " + request.Range);
    }
    EXPECT_EQ(ranges, (std::set<std::string>{"/w.bin ", "/w.bin bytes=100000-", "/later.bin "}));
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(DownloadServiceTest, DestinationsOutsideTheDownloadFolderAreRefused) {
    Server->Serve("/x.bin", {"payload"});
    auto& service = StartService();
    const std::string folder = service.FileDirectory("videos");
    const std::string names[] = {
        "../escape.bin", "sub/x.bin",    "a\\b.bin", "", "..", "file://" + folder + "/../x.bin",
        "/tmp/x.bin",    "file:///x.bin"};
    std::set<std::int64_t> ids;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        Warnings.clear();
        auto id = service.StartManagedDownload(Server->Url("/x.bin"), name, "");
        EXPECT_GE(id, 0);
        EXPECT_TRUE(ids.insert(id).second);
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_NE(Warnings[0].find("refused"), std::string::npos) << Warnings[0];
        EXPECT_NE(Warnings[0].find("\"" + name + "\""), std::string::npos) << Warnings[0];
        EXPECT_EQ(service.GetDownloadProgress(id), 0.0);
    }
    auto valid = service.StartManagedDownload(Server->Url("/x.bin"), "x.bin", "");
    ASSERT_TRUE(WaitDone(valid));
    EXPECT_EQ(Server->Requests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Base / "escape.bin"));
    EXPECT_FALSE(std::filesystem::exists(Base / "x.bin"));
}

TEST_F(DownloadServiceTest, UnreadableRecordsAreKeptAsideAndReported) {
    std::filesystem::create_directories(Base);
    { std::ofstream(Base / "downloads.json") << "{ not json"; }
    auto& service = StartService();
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find((Base / "downloads.json").string()), std::string::npos);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Base)) {
        if (entry.path().filename().string().starts_with("downloads.json.unreadable-")) {
            ++aside;
            EXPECT_EQ(ReadFile(entry.path()), "{ not json");
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(service.GetDownloadProgress(0), 0.0);
}

} // namespace
