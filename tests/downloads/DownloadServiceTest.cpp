/*
 * Runs the download service against an HTTP server on the loopback address and checks that a file
 * counts as finished only when it is whole and in place. The fixture owns the server, the base
 * folder and the collected warnings; destroying Service and calling StartService again on the same
 * folder stands for a process restart. Transfers run on a worker, so tests wait through WaitFor,
 * which keeps polling. Replies are Resource values, altered by small helper functions: one held at
 * a byte count stops there, so a test can act in the middle of a transfer, until the server is
 * released.
 */
#include "downloads/DownloadService.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "tests/support/FileContents.h"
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

using Korvel::DownloadManagement::DownloadRecordStore;
using Korvel::DownloadManagement::DownloadService;
using Testing::LoopbackHttpServer;
using Testing::TempFolder;

// The seed is the size, so equal sizes give equal bytes in every run, and different sizes give
// unrelated bodies. A failure can therefore be repeated exactly.
std::string RandomBody(std::size_t aSize) {
    std::mt19937 generator(static_cast<unsigned>(aSize));
    std::string body(aSize, '\0');
    for (auto& byte : body) {
        byte = static_cast<char>(generator());
    }
    return body;
}

using Testing::ReadFile;

class DownloadServiceTest : public ::testing::Test {
protected:
    // A power of two, so a fraction such as 300000 / SIZE is exact in a double and progress can be
    // compared with ==.
    static constexpr std::size_t SIZE = 1 << 20;

    void SetUp() override {
        Engine::ProcessState::Reset();
        Engine::Log::SetEcho(false);
        Engine::Log::AddSink(
            [this](Engine::LogLevel aLevel, const std::string& aMessage, const Engine::Object*) {
                // Warnings alone are collected, so tests can assert their exact number without
                // counting other log lines.
                if (aLevel == Engine::LogLevel::WARNING) {
                    Warnings.push_back(aMessage);
                }
            });
        Base = std::filesystem::path(Scratch.Path()) / "base";
        Server = std::make_unique<LoopbackHttpServer>();
    }

    void TearDown() override {
        // The service is stopped before its server and its folder go away, so no transfer is still
        // running when they do.
        Service.reset();
        Server.reset();
        std::filesystem::remove_all(Base);
        Engine::ProcessState::Reset();
    }

    // The default delay is short so that retries come quickly. Without aOwner the service is not
    // told what its owner knows; an empty map says that the owner knows no transfer, which leaves
    // the recorded ones as orphans. The new service is built before the old one is released, so
    // reset Service first when both would use the same base folder.
    DownloadService&
    StartService(double aRetryBaseDelay = 0.05,
                 std::optional<std::map<std::int64_t, DownloadService::OwnedTransfer>> aOwner =
                     std::nullopt) {
        Service = std::make_unique<DownloadService>(
            Base, DownloadService::Options{aRetryBaseDelay, 60, std::move(aOwner)});
        return *Service;
    }

    void WriteRecords(const std::string& aText) {
        // Creating the download folder creates the base folder too, so this can be called before
        // any service has run. An existing records file is replaced.
        std::filesystem::create_directories(Folder());
        std::ofstream(Base / "downloads.json", std::ios::binary | std::ios::trunc) << aText;
    }

    // Waits for the end, checking at every look that a progress of 1 means the whole file.
    bool WaitDoneWith(std::int64_t aId, const std::filesystem::path& aFile,
                      const std::string& aBody) {
        return WaitFor([&] {
            const bool done = Service->GetDownloadProgress(aId) == 1.0;
            if (done) {
                EXPECT_EQ(ReadFile(aFile), aBody) << "finished before the file was whole";
            }
            return done;
        });
    }

    std::filesystem::path Folder() const { return Base / DownloadService::DOWNLOAD_FOLDER; }

    // Main-thread calls also write the worker's log lines, so waiting keeps calling one.
    bool WaitFor(const std::function<bool()>& aCondition) {
        // The 20 seconds only bound a failing test: the condition is looked at first, so one that
        // already holds returns without a poll or a sleep.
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
        // 30 looks with 10 ms between them watch for about 0.3 seconds.
        for (int i = 0; i < 30; ++i) {
            Service->Poll();
            aCheck();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // A transfer of BodyA() from "/<aName>" that a stopped service left at HOLD bytes; its id.
    std::int64_t PartlyFetched(const std::string& aName);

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
    // The three rows name the same file in the accepted ways: as a URI, as an absolute path and as
    // a bare name, which is taken to be in the download folder. The last one also leaves out the
    // length of the reply.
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
        // Removed so that the file compared below is the one this row fetched.
        std::filesystem::remove(Folder() / "a");
        auto id = service.StartManagedDownload(Server->Url(row.sendLength ? "/a.bin" : "/b.bin"),
                                               row.destination(service.FileDirectory("videos")),
                                               "a video");
        ASSERT_TRUE(WaitDone(id));
        EXPECT_EQ(ReadFile(Folder() / "a"), body);
        // One entry in the folder means that the partial file is gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
    }
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(DownloadServiceTest, ProgressStaysBelowOneUntilTheFileIsInPlace) {
    const std::string body = RandomBody(SIZE);
    // The reply stops one byte before its end, the closest that an unfinished transfer can come to
    // 1.
    Server->Serve("/v.bin", {body, SIZE - 1});
    auto& service = StartService();
    auto id = service.StartManagedDownload(Server->Url("/v.bin"), "v.bin", "");
    // 1048575 / 1048576 has an exact double, so the service's own division gives the same value.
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
    // Destroying the service in the middle of the transfer leaves the partial file and the records
    // for the next one.
    Service.reset();
    // Released before the second start, or the second reply would be held as well.
    Server->Release();

    StartService();
    ASSERT_TRUE(WaitDone(id));
    EXPECT_EQ(ReadFile(Folder() / "r.bin"), body);
    auto requests = Server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Range, "");
    // The request is the same whether or not the server honours it. A server that ignores the
    // range sends the body from byte 0, so the service must not append that reply to the 300000
    // bytes it has.
    EXPECT_EQ(requests[1].Range, "bytes=300000-");
    // The id counter survives the restart too, so a new transfer gets a higher id.
    EXPECT_GT(Service->StartManagedDownload(Server->Url("/r.bin"), "r2.bin", ""), id);
    EXPECT_TRUE(Warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(ServerRange, DownloadServiceRestartTest, ::testing::Bool(),
                         [](const auto& aInfo) { return aInfo.param ? "Honoured" : "Ignored"; });

TEST_F(DownloadServiceTest, FailedAttemptsNeverCompleteAndWarnOncePerFailureWithBackOff) {
    // Started and stopped at once to obtain a port on which nothing listens.
    LoopbackHttpServer stopped;
    const std::string refusedUrl = stopped.Url("/gone.bin");
    stopped.Stop();
    // The reply announces the full length but the connection closes after 1000 bytes.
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
        // With a base delay of 0.2 the waits grow between attempts: at least 0.2 seconds before
        // the second request and at least 0.4 before the third.
        StartService(0.2);
        auto id = Service->StartManagedDownload(row.url, "f.bin", "");
        ASSERT_TRUE(WaitFor([&] {
            EXPECT_LT(Service->GetDownloadProgress(id), 1.0);
            return Warnings.size() >= 3;
        }));
        auto requests = Server->Requests();
        // The server keeps the requests of earlier rows, so those are cut off the front.
        requests.erase(requests.begin(), requests.begin() + firstRequest);
        Service.reset();
        // The wait ended at the third warning, and the growing delay leaves time to stop the
        // service before a fourth attempt. Three warnings for three requests means one for each
        // failure.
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
        // Without this the next row would pick up the unfinished transfer of this one.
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
    // The port is kept so that the second server can take it and the recorded URL stays valid.
    const auto port = Server->Port();
    Server->Stop();
    // Several attempts fail while nothing listens, and none of them may finish the file or lose
    // what was fetched.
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
    // The transfer goes on at byte 200000, where the first server had stopped.
    EXPECT_EQ(Server->Requests().back().Range, "bytes=200000-");
}

TEST_F(DownloadServiceTest, UnknownIdsNeverComplete) {
    Server->Serve("/u.bin", {"tiny"});
    auto& service = StartService();
    auto known = service.StartManagedDownload(Server->Url("/u.bin"), "u.bin", "");
    ASSERT_TRUE(WaitDone(known));
    // An id that was never handed out, the next one that will be, and one far beyond the counter.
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
    // The server sees the held reply end, which shows that the connection was closed and not just
    // left idle.
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 0; }));
    // The resumed reply must not stop at the hold again, so the server is released while nothing
    // is running.
    Server->Release();
    // A start without wifi is accepted and gets its id, but sends no request: the count below
    // stays at the one made before.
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
    // A set, because nothing fixes the order in which the two transfers send their requests once
    // wifi is back.
    std::set<std::string> ranges;
    for (const auto& request : Server->Requests()) {
        ranges.insert(request.Path + " " + request.Range);
    }
    EXPECT_EQ(ranges, (std::set<std::string>{"/w.bin ", "/w.bin bytes=100000-", "/later.bin "}));
    // A pause is not a failure, so it neither warns nor counts as an attempt that went wrong.
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(DownloadServiceTest, DestinationsOutsideTheDownloadFolderAreRefused) {
    Server->Serve("/x.bin", {"payload"});
    auto& service = StartService();
    const std::string folder = service.FileDirectory("videos");
    // The names climb out of the folder, name a subfolder, hold a backslash, are empty, or give an
    // absolute place outside. The URI with "/../" begins with the right folder, so comparing the
    // beginning of the path would not be enough.
    const std::string names[] = {
        "../escape.bin", "sub/x.bin",    "a\\b.bin", "", "..", "file://" + folder + "/../x.bin",
        "/tmp/x.bin",    "file:///x.bin"};
    std::set<std::int64_t> ids;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        Warnings.clear();
        auto id = service.StartManagedDownload(Server->Url("/x.bin"), name, "");
        // A refusal still uses up an id of its own, so the caller gets a number it can ask about,
        // and its progress stays 0.
        EXPECT_GE(id, 0);
        EXPECT_TRUE(ids.insert(id).second);
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_NE(Warnings[0].find("refused"), std::string::npos) << Warnings[0];
        EXPECT_NE(Warnings[0].find("\"" + name + "\""), std::string::npos) << Warnings[0];
        EXPECT_EQ(service.GetDownloadProgress(id), 0.0);
    }
    auto valid = service.StartManagedDownload(Server->Url("/x.bin"), "x.bin", "");
    ASSERT_TRUE(WaitDone(valid));
    // The one request is for the valid name, so the refused ones never reached the server.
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
        // The text after the dash is left open here; the count below checks that one file was set
        // aside.
        if (entry.path().filename().string().starts_with("downloads.json.unreadable-")) {
            ++aside;
            EXPECT_EQ(ReadFile(entry.path()), "{ not json");
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(service.GetDownloadProgress(0), 0.0);
}

enum class Crash {
    WHILE_HELD,      // the process ends while the reply waits
    AFTER_LAST_BYTE, // every byte is in the partial file, the rename did not happen
    RECORDS_LOST,    // and the records file is garbage afterwards
};

// One restart. First is served until the service stops, CrashPoint says what the disk looks like
// afterwards, and Second is what the server has when the next service starts.
struct ResumeRow {
    const char* Name;
    LoopbackHttpServer::Resource First; // the first run's reply is held at HOLD
    Crash CrashPoint;
    LoopbackHttpServer::Resource Second;
    bool ExpectSecondBody; // the file changed: the result is the second body
};

constexpr std::size_t FILE_SIZE = 1 << 20;
constexpr std::size_t HOLD = 300000;
constexpr std::size_t NONE = LoopbackHttpServer::NONE;

// Built on first use and then shared, so the rows and the tests compare against one copy of the
// megabyte.
const std::string& BodyA() {
    static const std::string body = RandomBody(FILE_SIZE);
    return body;
}

// The same size as A with one byte changed past the hold.
const std::string& BodyB() {
    static const std::string body = [] {
        std::string changed = BodyA();
        changed[FILE_SIZE - 10] ^= 1;
        return changed;
    }();
    return body;
}

// 77 bytes longer than A and, being seeded by its size, different from it.
const std::string& BodyC() {
    static const std::string body = RandomBody(FILE_SIZE + 77);
    return body;
}

// By default the reply is sent without a stop. Members not set here keep the defaults of Resource,
// which the functions below change one at a time.
LoopbackHttpServer::Resource Reply(const std::string& aBody, const std::string& aETag,
                                   std::size_t aHold = NONE) {
    LoopbackHttpServer::Resource resource{aBody, aHold};
    resource.ETag = aETag;
    return resource;
}

class DownloadServiceResumeFaultTest : public DownloadServiceTest,
                                       public ::testing::WithParamInterface<ResumeRow> {};

TEST_P(DownloadServiceResumeFaultTest, TheFileEndsAsTheServerHasItAndNeverFinishesEarly) {
    const ResumeRow& row = GetParam();
    Server->Serve("/r.bin", row.First);
    StartService();
    const auto id = Service->StartManagedDownload(Server->Url("/r.bin"), "r.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 1; }));
    // The server may have sent the bytes before the service has read them, so the progress is
    // waited for too. A reply without a length gives no fraction to compare, and then the held
    // reply must do.
    ASSERT_TRUE(WaitFor([&] {
        return !row.First.SendLength || Service->GetDownloadProgress(id) == double(HOLD) / SIZE;
    }));
    Service.reset();
    // A partial file carries the transfer's id, as in r.bin.0.part for id 0, so two transfers of
    // one file name do not share it.
    const auto part = Folder() / ("r.bin." + std::to_string(id) + ".part");
    std::optional<std::map<std::int64_t, DownloadService::OwnedTransfer>> owner;
    if (row.CrashPoint != Crash::WHILE_HELD) {
        // The full body replaces what was fetched, as if the process had ended between the last
        // byte and the rename.
        std::ofstream(part, std::ios::binary | std::ios::trunc) << row.First.Body;
    }
    if (row.CrashPoint == Crash::RECORDS_LOST) {
        WriteRecords("{\"nextId\": 3, \"downl");
        // The cut records no longer tell what the id stands for. The owner's map supplies the URL
        // and file name, so the transfer can go on under its old id.
        owner = {{id, {Server->Url("/r.bin"), "r.bin", ""}}};
    }
    Server->Serve("/r.bin", row.Second);
    // The index of the first request of the second run, used below to look at its headers.
    const auto firstRequests = Server->Requests().size();

    StartService(0.05, owner);
    const std::string& expected = row.ExpectSecondBody ? row.Second.Body : row.First.Body;
    ASSERT_TRUE(WaitDoneWith(id, Folder() / "r.bin", expected));
    EXPECT_EQ(ReadFile(Folder() / "r.bin"), expected);
    EXPECT_FALSE(std::filesystem::exists(part));
    // Holds even when the records are lost: the counter must not fall back to an id that is in
    // use.
    EXPECT_GT(Service->StartManagedDownload(Server->Url("/r.bin"), "again.bin", ""), id);
    const auto requests = Server->Requests();
    ASSERT_GT(requests.size(), firstRequests);
    // Rows without an ETag have nothing to send, and in the other crash rows the stored ETag may
    // be gone or no longer needed.
    if (row.First.ETag.size() > 0 && row.CrashPoint == Crash::WHILE_HELD) {
        // A weak ETag says nothing about the bytes, so it never vouches for a range.
        const bool weak = row.First.ETag.starts_with("W/");
        EXPECT_EQ(requests[firstRequests].IfRange, weak ? "" : row.First.ETag);
    }
}

// These helpers take the reply by value and return the changed copy, so they can be nested to
// describe one reply with several faults.
LoopbackHttpServer::Resource WithoutLength(LoopbackHttpServer::Resource aResource) {
    aResource.SendLength = false;
    return aResource;
}

// The server answers a range request with bytes that start at aRangeStart and not where they were
// asked for.
LoopbackHttpServer::Resource Lying(LoopbackHttpServer::Resource aResource,
                                   std::size_t aRangeStart) {
    aResource.RangeStartsAt = aRangeStart;
    return aResource;
}

// The server sends the requested range even if the file has changed since, so the new ETag in the
// reply is the sign left for the service.
LoopbackHttpServer::Resource IgnoringIfRange(LoopbackHttpServer::Resource aResource) {
    aResource.HonourIfRange = false;
    return aResource;
}

// Most first replies hold at 300000 under a known ETag and vary what answers the resume. A range
// from 0 or from 150000 must not be appended at 300000. With BodyB or BodyC the file has changed,
// so the result must be the second body. The complete row holds one byte before the end and then
// gets its full partial file by hand.
INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadServiceResumeFaultTest,
    ::testing::Values(ResumeRow{"RangeAnsweredFromZero", Reply(BodyA(), "\"a\"", HOLD),
                                Crash::WHILE_HELD, Lying(Reply(BodyA(), "\"a\""), 0), false},
                      ResumeRow{"RangeAnsweredFromElsewhere", Reply(BodyA(), "\"a\"", HOLD),
                                Crash::WHILE_HELD, Lying(Reply(BodyA(), "\"a\""), HOLD / 2), false},
                      ResumeRow{"ChangedFileWithIfRange", Reply(BodyA(), "\"a\"", HOLD),
                                Crash::WHILE_HELD, Reply(BodyB(), "\"b\""), true},
                      ResumeRow{"ChangedFileIgnoringIfRange", Reply(BodyA(), "\"a\"", HOLD),
                                Crash::WHILE_HELD, IgnoringIfRange(Reply(BodyB(), "\"b\"")), true},
                      ResumeRow{"ChangedSizeWithoutValidator", Reply(BodyA(), "", HOLD),
                                Crash::WHILE_HELD, Reply(BodyC(), ""), true},
                      ResumeRow{"ChangedFileUnderAChangedWeakETag", Reply(BodyA(), "W/\"a\"", HOLD),
                                Crash::WHILE_HELD, Reply(BodyB(), "W/\"b\""), true},
                      ResumeRow{"SameFileUnderTheSameWeakETag", Reply(BodyA(), "W/\"a\"", HOLD),
                                Crash::WHILE_HELD, Reply(BodyA(), "W/\"a\""), false},
                      ResumeRow{"CompleteButNotRenamed",
                                WithoutLength(Reply(BodyA(), "", FILE_SIZE - 1)),
                                Crash::AFTER_LAST_BYTE, Reply(BodyA(), ""), false},
                      ResumeRow{"RecordsFileLost", Reply(BodyA(), "\"a\"", HOLD),
                                Crash::RECORDS_LOST, Reply(BodyA(), "\"a\""), false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DownloadServiceTest, ACompletePartialFileIsFinishedOnA416WithoutFetchingAgain) {
    Server->Serve("/w.bin", WithoutLength(Reply(BodyA(), "", SIZE - 1)));
    StartService();
    const auto id = Service->StartManagedDownload(Server->Url("/w.bin"), "w.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 1; }));
    Service.reset();
    // The service stopped one byte short, so the partial file is filled up by hand. Since the
    // reply had no length, nothing recorded says that these bytes are the whole file.
    std::ofstream(Folder() / ("w.bin." + std::to_string(id) + ".part"),
                  std::ios::binary | std::ios::trunc)
        << BodyA();
    Server->Serve("/w.bin", Reply(BodyA(), ""));
    StartService();
    ASSERT_TRUE(WaitDoneWith(id, Folder() / "w.bin", BodyA()));
    const auto last = Server->Requests().back();
    // The service asks for what follows byte 1048576, and there is nothing. This is still the last
    // request, so the answer was enough to finish the file.
    EXPECT_EQ(last.Range, "bytes=" + std::to_string(SIZE) + "-");
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(DownloadServiceTest, IdsAreNeverHandedOutAgainWhateverTheRecordsFileHolds) {
    struct Row {
        const char* Name;
        std::string Records;                 // "" leaves no records file
        std::vector<std::string> OtherFiles; // in the download folder
        std::string Aside;                   // a records file kept aside earlier
        std::set<std::int64_t> OwnerIds;
        // The highest id that any trace on disk or in the owner's map shows as used. The next id
        // must be greater.
        std::int64_t Above;
    };
    const std::string aside = "{\"nextId\": 12, \"downloads\": []}";
    // Each row leaves the old ids in a different place. The name a.bin.7.part gives 7, while the x
    // in b.bin.x.part is no id. A kept file with nextId 12 means that 11 may have been handed out.
    // The owner's map gives 20, its largest. In the last row the record's own id 30 counts for
    // more than a nextId of 0.
    const Row rows[] = {
        {"missing, part files on disk", "", {"a.bin.7.part", "b.bin.x.part", "c.bin"}, "", {}, 7},
        {"empty, one kept aside", " ", {}, aside, {}, 11},
        {"garbage, the queue holds ids", "{\"nextId\": ", {}, "", {20, 3}, 20},
        {"counter behind its records",
         "{\"nextId\": 0, \"downloads\": [{\"id\": 30, \"url\": "
         "\"u\", \"fileName\": \"f\", \"description\": \"\", \"bytesDone\": 0, \"totalBytes\": "
         "-1, \"done\": true}]}",
         {},
         "",
         {},
         30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::filesystem::remove_all(Base);
        std::filesystem::create_directories(Folder());
        if (!row.Records.empty()) {
            WriteRecords(row.Records);
        }
        for (const auto& name : row.OtherFiles) {
            std::ofstream(Folder() / name) << "x";
        }
        if (!row.Aside.empty()) {
            std::ofstream(Base / "downloads.json.unreadable-1") << row.Aside;
        }
        // Rows without owner ids pass an empty map, not a missing one.
        std::map<std::int64_t, DownloadService::OwnedTransfer> owner;
        for (auto id : row.OwnerIds) {
            // Appended: "f" + string trips GCC 12's false -Wrestrict at -O3 (GCC bug 105329).
            std::string fileName = "f";
            fileName += std::to_string(id);
            owner[id] = {"http://127.0.0.1:1/x", fileName, ""};
        }
        // The long delay keeps failed connections from being tried again while the row runs.
        StartService(60, owner);
        EXPECT_GT(Service->StartManagedDownload("http://127.0.0.1:1/n", "n.bin", ""), row.Above);
        Service.reset();
    }
}

TEST_F(DownloadServiceTest, RecordsThatLeaveTheFolderOrOverflowAreRefusedAndTheRestKept) {
    Server->Serve("/k.bin", {"kept"});
    const std::string record = "{\"id\": %ID, \"url\": \"" + Server->Url("/k.bin") +
                               "\", \"fileName\": \"%NAME\", \"description\": \"\", "
                               "\"bytesDone\": %BYTES, \"totalBytes\": -1, \"done\": false}";
    // Fills the three placeholders of the template. Each is replaced once, so the values may hold
    // any text that does not contain a later placeholder.
    auto make = [&](const std::string& aId, const std::string& aName, const std::string& aBytes) {
        std::string text = record;
        text.replace(text.find("%ID"), 3, aId);
        text.replace(text.find("%NAME"), 5, aName);
        text.replace(text.find("%BYTES"), 6, aBytes);
        return text;
    };
    // Four records cannot be used: two names leave the folder, one byte count is negative, and
    // 9223372036854775807 is the largest 64-bit id, after which no next one exists. Record 3 has
    // the same file name as the refused record 2 and must still be fetched.
    WriteRecords("{\"nextId\": 5, \"downloads\": [" + make("0", "../../outside.bin", "0") + "," +
                 make("1", "/tmp/abs.bin", "0") + "," + make("2", "k.bin", "-40") + "," +
                 make("9223372036854775807", "big.bin", "0") + "," + make("3", "k.bin", "0") +
                 "]}");
    StartService();
    ASSERT_TRUE(WaitDone(3));
    EXPECT_EQ(ReadFile(Folder() / "k.bin"), "kept");
    for (const std::string needle :
         {"../../outside.bin", "/tmp/abs.bin", "bytesDone", "9223372036854775807"}) {
        SCOPED_TRACE(needle);
        EXPECT_TRUE(std::any_of(Warnings.begin(), Warnings.end(), [&](const auto& aWarning) {
            // Each refusal must name the offending value and also say where the original text was
            // kept.
            return aWarning.find(needle) != std::string::npos &&
                   aWarning.find("kept as") != std::string::npos;
        }));
    }
    EXPECT_FALSE(std::filesystem::exists(Base.parent_path().parent_path() / "outside.bin"));
    EXPECT_EQ(Service->GetDownloadProgress(0), 0.0);
    EXPECT_EQ(Service->GetDownloadProgress(2), 0.0);
    // A single request, made for record 3.
    EXPECT_EQ(Server->Requests().size(), 1u);
}

TEST_F(DownloadServiceTest, TwoUnreadableRecordFilesInOneSecondAreBothKept) {
    // The two starts follow each other so closely that a name made from the time in seconds would
    // be the same for both, and the second text would replace the first.
    for (const std::string text : {"first", "second"}) {
        WriteRecords(text);
        StartService();
        Service.reset();
    }
    std::set<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Base)) {
        if (entry.path().filename().string().starts_with("downloads.json.unreadable-")) {
            kept.insert(ReadFile(entry.path()));
        }
    }
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second"}));
}

TEST_F(DownloadServiceTest, OrphansAreAdoptedByFileNameAndTheRestCancelledOnce) {
    Server->Serve("/o.bin", Reply(BodyA(), "\"a\"", HOLD));
    Server->Serve("/gone.bin", Reply(BodyA(), "\"a\"", HOLD));
    StartService();
    const auto adopted = Service->StartManagedDownload(Server->Url("/o.bin"), "o.bin", "");
    const auto gone = Service->StartManagedDownload(Server->Url("/gone.bin"), "gone.bin", "");
    // Both transfers must have begun, so that each leaves a partial file behind.
    ASSERT_TRUE(WaitFor([&] { return Server->HeldReplies() == 2; }));
    Service.reset();
    Server->Release();
    const auto requestsBefore = Server->Requests().size();

    // The empty map makes both recorded transfers orphans. They wait without sending requests
    // until they are adopted or cancelled.
    StartService(0.05, std::map<std::int64_t, DownloadService::OwnedTransfer>{});
    Observe([&] { EXPECT_EQ(Server->Requests().size(), requestsBefore); });
    // Starting the same URL and file name takes the orphan over under its old id, so the bytes it
    // has already fetched are kept.
    EXPECT_EQ(Service->StartManagedDownload(Server->Url("/o.bin"), "o.bin", ""), adopted);
    // Must come after the adoption. Both names are passed, but "o.bin" is no longer an orphan by
    // now, so the call removes "gone.bin" and its partial file alone.
    Service->CancelOrphans({"o.bin", "gone.bin"});
    ASSERT_TRUE(WaitDoneWith(adopted, Folder() / "o.bin", BodyA()));
    EXPECT_FALSE(
        std::filesystem::exists(Folder() / ("gone.bin." + std::to_string(gone) + ".part")));
    EXPECT_EQ(Service->GetDownloadProgress(gone), 0.0);
    const auto lines = std::count_if(Warnings.begin(), Warnings.end(), [](const auto& aWarning) {
        return aWarning.find("adopted") != std::string::npos;
    });
    EXPECT_EQ(lines, 1);
    // Nothing is left to cancel, so the second call must not log the line again.
    Service->CancelOrphans({"o.bin", "gone.bin"});
    EXPECT_EQ(std::count_if(Warnings.begin(), Warnings.end(),
                            [](const auto& aWarning) {
                                return aWarning.find("adopted") != std::string::npos;
                            }),
              1);
}

TEST_F(DownloadServiceTest, AFailingTransferTellsWhyAndWhetherRetryingHelps) {
    Server->Serve("/busy.bin", {"x"});
    auto busy = Server->Requests();
    LoopbackHttpServer::Resource unavailable{"x"};
    unavailable.Status = 503;
    Server->Serve("/busy.bin", unavailable);
    StartService(0.05);
    const auto missing = Service->StartManagedDownload(Server->Url("/missing.bin"), "m.bin", "");
    const auto retried = Service->StartManagedDownload(Server->Url("/busy.bin"), "b.bin", "");
    const auto scheme = Service->StartManagedDownload("ftp://127.0.0.1/x", "s.bin", "");
    ASSERT_TRUE(WaitFor([&] {
        for (auto id : {missing, retried, scheme}) {
            auto failure = Service->FailureOf(id);
            // Two attempts are asked of each transfer, the permanent failures included: Permanent
            // tells the owner that retrying is unlikely to help, but it does not stop the retries.
            if (!failure || failure->Attempts < 2) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(Service->FailureOf(missing)->Reason, "HTTP 404");
    EXPECT_TRUE(Service->FailureOf(missing)->Permanent);
    EXPECT_EQ(Service->FailureOf(retried)->Reason, "HTTP 503");
    // A 503 can pass by itself, unlike the 404 or a URL scheme that is not supported.
    EXPECT_FALSE(Service->FailureOf(retried)->Permanent);
    EXPECT_TRUE(Service->FailureOf(scheme)->Permanent);
    EXPECT_LE(Service->FailureOf(missing)->RetryIn, 60.0);

    Server->Serve("/busy.bin", {"x"});
    ASSERT_TRUE(WaitDone(retried));
    // Success clears the failure, so an owner does not see an old reason on a finished transfer.
    EXPECT_FALSE(Service->FailureOf(retried));
}

} // namespace

namespace {

// The connection closes after aAt bytes once; later replies run to their end, so a retry can
// succeed.
LoopbackHttpServer::Resource CutOnceAt(LoopbackHttpServer::Resource aResource, std::size_t aAt) {
    aResource.CloseAt = aAt;
    aResource.CloseTimes = 1;
    return aResource;
}

// A range request is answered with the whole body from byte 0.
LoopbackHttpServer::Resource WithoutRanges(LoopbackHttpServer::Resource aResource) {
    aResource.HonourRange = false;
    return aResource;
}

LoopbackHttpServer::Resource OfType(LoopbackHttpServer::Resource aResource,
                                    const std::string& aType) {
    aResource.ContentType = aType;
    return aResource;
}

// Defined down here because it needs Reply, BodyA and HOLD, which come after the fixture. It uses
// EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. On return no service is running and the server no longer holds replies.
std::int64_t DownloadServiceTest::PartlyFetched(const std::string& aName) {
    Server->Serve("/" + aName, Reply(BodyA(), "\"a\"", HOLD));
    StartService();
    const auto id = Service->StartManagedDownload(Server->Url("/" + aName), aName, "");
    EXPECT_TRUE(WaitFor([&] { return Server->HeldReplies() == 1; }));
    // The server has sent the bytes; the service may still be reading them from the socket.
    EXPECT_TRUE(WaitFor([&] { return Service->GetDownloadProgress(id) == double(HOLD) / SIZE; }));
    Service.reset();
    Server->Release();
    return id;
}

struct WholeFileRow {
    const char* Name;
    LoopbackHttpServer::Resource Reply;
};

class DownloadServiceWholeFileTest : public DownloadServiceTest,
                                     public ::testing::WithParamInterface<WholeFileRow> {};

// A body that ends without having said how long it is may have been cut anywhere.
TEST_P(DownloadServiceWholeFileTest, FinishesOnlyWithTheWholeFile) {
    Server->Serve("/w.bin", GetParam().Reply);
    StartService();
    const auto id = Service->StartManagedDownload(Server->Url("/w.bin"), "w.bin", "");
    ASSERT_TRUE(WaitDoneWith(id, Folder() / "w.bin", BodyA()));
    // The finished file is the single entry, so no partial file was left by the attempts that were
    // cut.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
}

// Without a length, a body cut at 300000 looks like one that simply ended, so the service must
// confirm the end before it finishes the file. Where ranges are ignored as well, the whole body
// has to be sent again to do that.
INSTANTIATE_TEST_SUITE_P(
    Replies, DownloadServiceWholeFileTest,
    ::testing::Values(
        WholeFileRow{"NoLengthCutShort", CutOnceAt(WithoutLength(Reply(BodyA(), "")), HOLD)},
        WholeFileRow{"NoLengthCutShortWithoutRanges",
                     WithoutRanges(CutOnceAt(WithoutLength(Reply(BodyA(), "")), HOLD))},
        WholeFileRow{"NoLengthWhole", WithoutLength(Reply(BodyA(), "\"a\""))},
        WholeFileRow{"NoLengthWholeWithoutRanges",
                     WithoutRanges(WithoutLength(Reply(BodyA(), "")))},
        WholeFileRow{"LengthCutShort", CutOnceAt(Reply(BodyA(), "\"a\""), HOLD)}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DownloadServiceTest, APageThatIsNotTheFileNeverReplacesThePartialFile) {
    struct Row {
        const char* Name;
        LoopbackHttpServer::Resource Stranger; // what answers the resume
        const char* Reason;
    };
    // Each stranger ignores the range and sends a full reply, which on its own would be a reason
    // to start over. Its type, or a different size under the ETag already known, shows that it is
    // not the file.
    const Row rows[] = {
        {"captive portal", WithoutRanges(OfType({"<html>sign in</html>"}, "text/html")),
         "text/html"},
        {"another type", WithoutRanges(OfType({"please wait"}, "text/plain")),
         "of type text/plain"},
        {"another size under the same ETag", WithoutRanges(Reply(BodyC(), "\"a\"")),
         "under the same validator"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::filesystem::remove_all(Base);
        const auto id = PartlyFetched("p.bin");
        const auto part = Folder() / ("p.bin." + std::to_string(id) + ".part");
        ASSERT_EQ(std::filesystem::file_size(part), HOLD);

        Server->Serve("/p.bin", row.Stranger);
        StartService();
        ASSERT_TRUE(WaitFor([&] {
            EXPECT_LT(Service->GetDownloadProgress(id), 1.0);
            const auto failure = Service->FailureOf(id);
            // Two failures show that a retry does not give in and accept the page either.
            return failure && failure->Attempts >= 2;
        }));
        EXPECT_NE(Service->FailureOf(id)->Reason.find(row.Reason), std::string::npos)
            << Service->FailureOf(id)->Reason;
        // The size is still 300000, so nothing of the stranger's reply was written to the partial
        // file and nothing was cut from it.
        EXPECT_EQ(std::filesystem::file_size(part), HOLD);
        EXPECT_FALSE(std::filesystem::exists(Folder() / "p.bin"));

        Server->Serve("/p.bin", Reply(BodyA(), "\"a\""));
        ASSERT_TRUE(WaitDoneWith(id, Folder() / "p.bin", BodyA()));
        // The resume starts at 300000, which proves that the bytes kept through the failures were
        // used.
        EXPECT_EQ(Server->Requests().back().Range, "bytes=" + std::to_string(HOLD) + "-");
        Service.reset();
    }
}

TEST_F(DownloadServiceTest, NothingIsWrittenThroughALink) {
    const auto outside = std::filesystem::path(Scratch.Path()) / "outside.bin";
    std::ofstream(outside) << "outside";
    const auto id = PartlyFetched("l.bin");
    const auto part = Folder() / ("l.bin." + std::to_string(id) + ".part");
    // The partial file is swapped for a link of the same name, so a service that opened it to go
    // on writing would change the file outside.
    std::filesystem::remove(part);
    std::filesystem::create_symlink(outside, part);

    StartService();
    ASSERT_TRUE(WaitFor([&] { return Service->FailureOf(id).has_value(); }));
    EXPECT_NE(Service->FailureOf(id)->Reason.find("symbolic link"), std::string::npos);
    EXPECT_TRUE(Service->FailureOf(id)->Permanent);
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "l.bin"));
    Service.reset();

    const auto elsewhere = std::filesystem::path(Scratch.Path()) / "elsewhere";
    std::filesystem::remove_all(Base);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(Base);
    // Now the download folder itself is the link. The base folder is real, so the service can
    // start, but every file it made would land elsewhere.
    std::filesystem::create_directory_symlink(elsewhere, Folder());
    StartService();
    EXPECT_NE(Service->FolderProblem().find("symbolic link"), std::string::npos);
    const auto refused = Service->StartManagedDownload(Server->Url("/l.bin"), "l.bin", "");
    // The start still returns an id, but its progress stays 0 and the link's target stays empty.
    Observe([&] { EXPECT_EQ(Service->GetDownloadProgress(refused), 0.0); });
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A journal line cut short by a crash is a change that never happened; a journal older than
// the snapshot beside it is not replayed over it.
TEST_F(DownloadServiceTest, TheRecordsJournalSurvivesACutLineAndAStaleJournal) {
    Server->Serve("/j.bin", {"journal"});
    StartService();
    const auto id = Service->StartManagedDownload(Server->Url("/j.bin"), "j.bin", "");
    ASSERT_TRUE(WaitDone(id));
    Service.reset();
    const auto journal = Base / "downloads.json.journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    // The line ends in the middle of a member and has no newline, as a crash during a write would
    // leave it. Its nextId of 99 would show up in the next id if it were applied.
    std::ofstream(journal, std::ios::app) << "{\"nextId\": 99, \"record\": {\"id\": 0, \"u";
    StartService();
    EXPECT_EQ(Service->GetDownloadProgress(id), 1.0);
    EXPECT_TRUE(Warnings.empty()) << Warnings.front();
    // id + 1 shows that the cut line was dropped whole, its readable nextId included.
    EXPECT_EQ(Service->StartManagedDownload(Server->Url("/j.bin"), "k.bin", ""), id + 1);
    Service.reset();

    // The second line would remove the finished record. Its generation is older than the
    // snapshot's, so the record must still be there and report 1.
    std::ofstream(journal, std::ios::trunc)
        << "{\"generation\": 0}\n{\"nextId\": 1, \"removed\": " << id << "}\n";
    StartService();
    EXPECT_EQ(Service->GetDownloadProgress(id), 1.0);
}

TEST_F(DownloadServiceTest, ARedirectLoopFailsForGoodAfterAFixedNumberOfHops) {
    LoopbackHttpServer::Resource loop;
    loop.Status = 302;
    loop.Location = Server->Url("/loop");
    Server->Serve("/loop", loop);
    // The long delay keeps a second attempt from adding requests to the count below.
    StartService(60);
    const auto id = Service->StartManagedDownload(Server->Url("/loop"), "loop.bin", "");
    ASSERT_TRUE(WaitFor([&] { return Service->FailureOf(id).has_value(); }));
    EXPECT_NE(Service->FailureOf(id)->Reason.find("redirects"), std::string::npos)
        << Service->FailureOf(id)->Reason;
    EXPECT_TRUE(Service->FailureOf(id)->Permanent);
    // The first request plus one for each redirect that is followed.
    EXPECT_EQ(Server->Requests().size(), std::size_t(DownloadService::MAX_REDIRECTS + 1));
}

// What a process that ends at each step of a finish leaves: the records say done with the part
// file not yet renamed, or (a power loss took the last record line) the file is renamed and the
// record is not done yet. Either is finished at the next start without a request; a finished
// file that a power loss cut short is fetched again.
TEST_F(DownloadServiceTest, AFinishInterruptedAtEitherSideOfTheRenameIsCompletedWithoutFetching) {
    const std::string size = std::to_string(BodyA().size());
    // Both records claim all 1048576 bytes and differ in the done flag alone, so what happens
    // depends on that flag and the files beside it.
    auto records = [&](bool aDone) {
        return "{\"nextId\": 1, \"downloads\": [{\"id\": 0, \"url\": \"" + Server->Url("/m.bin") +
               "\", \"fileName\": \"m.bin\", \"description\": \"\", \"bytesDone\": " + size +
               ", \"totalBytes\": " + size + ", \"done\": " + (aDone ? "true" : "false") + "}]}";
    };
    // The file has its final name but the record does not say done.
    WriteRecords(records(false));
    std::ofstream(Folder() / "m.bin", std::ios::binary) << BodyA();
    StartService();
    // Asked right after the start without waiting, so the repair must be made while the service
    // starts.
    EXPECT_EQ(Service->GetDownloadProgress(0), 1.0);
    Service.reset();
    EXPECT_TRUE(Server->Requests().empty());

    std::filesystem::remove_all(Base);
    // The opposite case: the record says done but the bytes are still under the partial name, so
    // the start has to make up for the rename.
    WriteRecords(records(true));
    std::ofstream(Folder() / "m.bin.0.part", std::ios::binary) << BodyA();
    StartService();
    EXPECT_EQ(Service->GetDownloadProgress(0), 1.0);
    EXPECT_EQ(ReadFile(Folder() / "m.bin"), BodyA());
    EXPECT_FALSE(std::filesystem::exists(Folder() / "m.bin.0.part"));
    EXPECT_TRUE(Server->Requests().empty());
    EXPECT_FALSE(Service->IsMissing(0));

    // The file is removed while the service runs. A done record alone does not give 1: the file
    // must be there as well, and IsMissing tells this case from an id that is unknown.
    std::filesystem::remove(Folder() / "m.bin");
    EXPECT_EQ(Service->GetDownloadProgress(0), 0.0);
    EXPECT_TRUE(Service->IsMissing(0));
    Service.reset();

    // A power loss before the file reached the device leaves it short under its name.
    std::ofstream(Folder() / "m.bin", std::ios::binary) << BodyA().substr(0, 4096);
    Server->Serve("/m.bin", {BodyA()});
    StartService();
    // The record says done with 1048576 bytes, but the file has 4096. The sizes disagree, so the
    // transfer is opened again and reported with one warning.
    EXPECT_LT(Service->GetDownloadProgress(0), 1.0);
    ASSERT_TRUE(WaitDoneWith(0, Folder() / "m.bin", BodyA()));
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find("is not the whole file"), std::string::npos) << Warnings[0];
}

} // namespace
