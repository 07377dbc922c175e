#include "downloads/DownloadControlCenter.h"

#include "downloads/DesktopDownloadHelper.h"
#include "downloads/DownloadManager.h"
#include "engine/Platform.h"
#include "engine/SceneReader.h"
#include "engine/StoredSettings.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace {

using namespace Korvel::DownloadManagement;
using Engine::StoredSettings;
using Testing::LoopbackHttpServer;

std::string Body(std::size_t aSize, unsigned aSeed) {
    std::mt19937 generator(aSeed);
    std::string body(aSize, '\0');
    for (auto& byte : body) {
        byte = static_cast<char>(generator());
    }
    return body;
}

std::string ReadFile(const std::string& aPath) {
    std::ifstream in(aPath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class DownloadQueueTest : public Testing::EngineTest {
protected:
    static constexpr std::size_t SIZE = 256 * 1024;

    void SetUp() override {
        EngineTest::SetUp();
        Server = std::make_unique<LoopbackHttpServer>();
        StartHelper();
    }

    void TearDown() override {
        Engine::SceneManager::Unload();
        Helper.reset();
        Server.reset();
        EngineTest::TearDown();
    }

    void StartHelper() {
        Helper = std::make_unique<DesktopDownloadHelper>(std::filesystem::path{},
                                                         DownloadService::Options{0.05, 0.2});
    }

    // Serves "/<aId>" with a body of SIZE bytes whose replies wait at half until Release().
    void ServeHeld(const std::string& aId, unsigned aSeed) {
        Bodies[aId] = Body(SIZE, aSeed);
        Server->Serve("/" + aId, {Bodies[aId], SIZE / 2});
    }

    DownloadableConfig Entry(const std::string& aId, std::int64_t aPriority,
                             bool aInternal = false) const {
        return {aId, Server->Url("/" + aId), aId + ".bin", aId + " file", aPriority, aInternal};
    }

    DownloadControlCenter& StartQueue(std::vector<DownloadableConfig> aEntries,
                                      int aMaxActive = 2) {
        auto config = std::make_shared<DownloadableListConfig>();
        config->Downloadables = std::move(aEntries);
        Engine::GameObject& object = CreateObject("Downloads");
        object.SetActive(false);
        auto& queue = object.AddComponent<DownloadControlCenter>();
        queue.DownloadablesConfig = config;
        queue.MaxActiveDownloads = aMaxActive;
        object.SetActive(true);
        StepFrames(1);
        return queue;
    }

    // The process ends and starts again on the same data folder.
    void Restart() {
        Engine::SceneManager::Unload();
        Helper.reset();
        StartHelper();
    }

    // Steps frames, with a short real pause for the transfers, until aCondition holds.
    bool StepUntil(const std::function<bool()>& aCondition, double aTimeoutSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(aTimeoutSeconds * 1000));
        while (!aCondition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::vector<std::string> Ids(const std::string& aType) const {
        std::vector<std::string> ids;
        for (const auto& delivery : Deliveries(aType)) {
            ids.push_back(std::any_cast<ManagedDownload*>(delivery.Payload)->Id());
        }
        return ids;
    }

    std::string Destination(const std::string& aId) const {
        return "file://" + Engine::Platform::PersistentDataPath() + "/videos/" + aId + ".bin";
    }

    std::string StoredRecord(const std::string& aId, std::int64_t aPriority,
                             std::int64_t aDownloadId, const std::string& aDescription) const {
        return "{\"id\":\"" + aId + "\",\"source\":\"" + Server->Url("/" + aId) +
               "\",\"destination\":\"" + Destination(aId) +
               "\",\"priority\":" + std::to_string(aPriority) + ",\"description\":\"" +
               aDescription + "\",\"downloadId\":" + std::to_string(aDownloadId) + "}";
    }

    bool AllFinished(const DownloadControlCenter& aQueue, std::size_t aCount) const {
        return aQueue.FinishedDownloads().size() == aCount;
    }

    std::unique_ptr<LoopbackHttpServer> Server;
    std::unique_ptr<DesktopDownloadHelper> Helper;
    std::map<std::string, std::string> Bodies;
};

const std::string& kManaged = DownloadControlCenter::STORED_MANAGED_DOWNLOADS;
const std::string& kFinished = DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS;

TEST_F(DownloadQueueTest, FirstStartRunsTheTwoHighestAndStoresTheWaitingOneFirst) {
    for (const char* id : {"five", "nine", "one"}) {
        ServeHeld(id, 1);
    }
    auto five = Entry("five", 5);
    five.description = "Say \"hi\" \\ now";
    StartQueue({five, Entry("nine", 9), Entry("one", 1)});

    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED),
              (std::vector<std::string>{"nine", "five", "one"}));
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"nine", "five"}));
    EXPECT_EQ(StoredSettings::GetString(kManaged),
              "[" + StoredRecord("one", 1, -1, "one file") + "," +
                  StoredRecord("nine", 9, 0, "nine file") + "," +
                  StoredRecord("five", 5, 1, "Say \\\"hi\\\" \\\\ now") + "]");
    EXPECT_EQ(StoredSettings::GetString(kFinished), "null");
}

TEST_F(DownloadQueueTest, AFinishFreesASlotForTheWaitingRecord) {
    for (const char* id : {"five", "nine", "one"}) {
        ServeHeld(id, static_cast<unsigned>(id[0]));
    }
    auto& queue = StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    ASSERT_TRUE(StepUntil([&] { return Server->HeldReplies() == 2; }));
    Server->Release();

    ASSERT_TRUE(StepUntil([&] { return AllFinished(queue, 3); }));
    const auto events = Deliveries();
    auto position = [&](const std::string& aType, const std::string& aId) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].Type == aType &&
                std::any_cast<ManagedDownload*>(events[i].Payload)->Id() == aId) {
                return i;
            }
        }
        return events.size();
    };
    const std::size_t firstEnd =
        std::min(position(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, "nine"),
                 position(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED, "five"));
    EXPECT_LT(firstEnd, position(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED, "one"));
    EXPECT_EQ(StoredSettings::GetString(kManaged), "null");
    for (const char* id : {"five", "nine", "one"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(StoredSettings::GetString(kFinished).find("\"id\":\"" + std::string(id) + "\""),
                  std::string::npos);
        EXPECT_EQ(ReadFile(Destination(id).substr(7)), Bodies[id]);
    }
}

TEST_F(DownloadQueueTest, RestartDuringTransfersResumesThemWithoutNewRequests) {
    for (const char* id : {"five", "nine", "one"}) {
        ServeHeld(id, static_cast<unsigned>(id[1]));
    }
    const std::vector<DownloadableConfig> config = {Entry("five", 5), Entry("nine", 9),
                                                    Entry("one", 1)};
    auto* queue = &StartQueue(config);
    ASSERT_TRUE(StepUntil([&] {
        return queue->ActiveDownloads().size() == 2 &&
               queue->ActiveDownloads()[0]->Progress() > 0 &&
               queue->ActiveDownloads()[1]->Progress() > 0;
    }));

    Restart();
    ClearDeliveries();
    queue = &StartQueue(config);
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"nine", "five"}));
    EXPECT_EQ(queue->GetDownloadById("nine")->DownloadId(), 0);
    EXPECT_EQ(queue->GetDownloadById("five")->DownloadId(), 1);
    EXPECT_TRUE(queue->GetDownloadById("one")->IsQueued());
    Server->Release();

    ASSERT_TRUE(StepUntil([&] { return AllFinished(*queue, 3); }));
    // The service's ids are handed out once each: "one" took the only new one.
    EXPECT_EQ(queue->GetDownloadById("one")->DownloadId(), 2);
    for (const char* id : {"five", "nine", "one"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(std::hash<std::string>{}(ReadFile(Destination(id).substr(7))),
                  std::hash<std::string>{}(Bodies[id]));
    }
    bool resumedWithRange = false;
    for (const auto& request : Server->Requests()) {
        resumedWithRange |= request.Path == "/nine" && request.Range.starts_with("bytes=") &&
                            request.Range != "bytes=0-";
    }
    EXPECT_TRUE(resumedWithRange);
}

TEST_F(DownloadQueueTest, RestoredTransfersResumeEvenPastTheLimit) {
    for (const char* id : {"five", "nine", "one"}) {
        ServeHeld(id, 3);
    }
    auto* queue = &StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    ASSERT_EQ(queue->ActiveDownloads().size(), 2u);

    std::string stored = StoredSettings::GetString(kManaged);
    const std::string waiting = "\"priority\":1,";
    stored.replace(stored.find(waiting), waiting.size(), "\"priority\":20,");
    StoredSettings::SetString(kManaged, stored);

    Restart();
    ClearDeliveries();
    queue = &StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 20)});
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"one", "nine", "five"}));
    EXPECT_EQ(queue->ActiveDownloads().size(), 3u);
}

struct FailureRow {
    const char* Name;
    bool StopServer; // false: the path is not served (404)
};

class DownloadFailureTest : public DownloadQueueTest,
                            public ::testing::WithParamInterface<FailureRow> {};

TEST_P(DownloadFailureTest, AFailedTransferNeverFinishes) {
    if (GetParam().StopServer) {
        ServeHeld("file", 4);
    }
    auto& queue = StartQueue({Entry("file", 1)});
    if (GetParam().StopServer) {
        ASSERT_TRUE(StepUntil([&] { return Server->HeldReplies() == 1; }));
        Server->Stop();
    }
    const std::string url = Server->Url("/file");
    auto failures = [&] {
        std::size_t count = 0;
        for (const auto& line : Logs(Engine::LogLevel::WARNING)) {
            count += line.Message.find(url) != std::string::npos;
        }
        return count;
    };
    ASSERT_TRUE(StepUntil([&] { return failures() >= 2; }));
    Step(3.0);

    EXPECT_TRUE(Deliveries(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED).empty());
    ASSERT_EQ(queue.ActiveDownloads().size(), 1u);
    EXPECT_LT(queue.ActiveDownloads()[0]->Progress(), 1.0);
    EXPECT_FALSE(Engine::Platform::FileExists(Destination("file").substr(7)));
}

INSTANTIATE_TEST_SUITE_P(Failures, DownloadFailureTest,
                         ::testing::Values(FailureRow{"NotFound", false},
                                           FailureRow{"ServerStoppedMidTransfer", true}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DownloadQueueTest, WifiLossAndRegainAreAnnouncedOnce) {
    for (const char* id : {"five", "nine", "one"}) {
        ServeHeld(id, 5);
    }
    StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    ClearDeliveries();

    Helper->Service().SetWifiConnected(false);
    Step(DownloadControlCenter::WIFI_POLL_INTERVAL * 3);
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED),
              (std::vector<std::string>{"nine", "five", "one"}));

    ClearDeliveries();
    Helper->Service().SetWifiConnected(true);
    Step(DownloadControlCenter::WIFI_POLL_INTERVAL * 3);
    std::vector<std::string> announced;
    for (const auto& delivery : Deliveries()) {
        if (delivery.Type == ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE ||
            delivery.Type == ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED) {
            announced.push_back(delivery.Type + " " +
                                std::any_cast<ManagedDownload*>(delivery.Payload)->Id());
        }
    }
    const std::vector<std::string> restored = {"MANAGED_DOWNLOAD_UPDATE nine",
                                               "MANAGED_DOWNLOAD_UPDATE five",
                                               "MANAGED_DOWNLOAD_QUEUED one"};
    EXPECT_NE(std::search(announced.begin(), announced.end(), restored.begin(), restored.end()),
              announced.end());

    std::vector<std::string> wifiLines;
    for (const auto& line : Logs(Engine::LogLevel::INFO)) {
        if (line.Message.find("WIFI") != std::string::npos) {
            wifiLines.push_back(line.Message);
        }
    }
    EXPECT_EQ(wifiLines,
              (std::vector<std::string>{"No WIFI connection", "Regained WIFI connection"}));
}

TEST_F(DownloadQueueTest, NoWifiAtStartIsLoggedByTheFirstCheck) {
    Helper->Service().SetWifiConnected(false);
    StartQueue({});
    EXPECT_TRUE(HasLogContaining("No WIFI connection"));
}

TEST_F(DownloadQueueTest, AnInternalFileIsFetchedOnlyWhenRequested) {
    Server->Serve("/extra", {Body(SIZE, 6)});
    auto& queue = StartQueue({Entry("extra", 3, true)});
    Step(2.0);
    EXPECT_EQ(queue.GetDownloadById("extra"), nullptr);
    EXPECT_TRUE(Server->Requests().empty());

    Korvel::Events::EventDispatcher::Ins().DispatchEvent(
        ManagedDownloadEvents::QUEUE_MANAGED_DOWNLOAD, std::string("extra"));
    ASSERT_TRUE(StepUntil([&] { return AllFinished(queue, 1); }));
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"extra"}));
    EXPECT_EQ(DownloadControlCenter::GetExternalFilePath("extra.bin"),
              Destination("extra").substr(7));
}

TEST_F(DownloadQueueTest, AFileFoundCompleteIsFinishedInsteadOfStarted) {
    Server->Serve("/done", {Body(SIZE, 7)});
    auto* queue = &StartQueue({Entry("done", 1)});
    ASSERT_TRUE(StepUntil([&] { return AllFinished(*queue, 1); }));
    // The record returns to the queue, as if the finish had not been stored.
    StoredSettings::SetString(kManaged, StoredSettings::GetString(kFinished));
    StoredSettings::SetString(kFinished, "null");

    Restart();
    ClearDeliveries();
    queue = &StartQueue({Entry("done", 1)});
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"done"}));
    EXPECT_TRUE(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED).empty());
    EXPECT_EQ(queue->FinishedDownloads().size(), 1u);
}

TEST_F(DownloadQueueTest, UnsafeFileNamesAndDestinationsAreRefused) {
    ServeHeld("escape", 8);
    ServeHeld("stored", 9);
    auto escape = Entry("escape", 2);
    escape.fileName = "../escape.bin";
    const std::string storedText =
        "[{\"id\":\"stored\",\"source\":\"" + Server->Url("/stored") +
        "\",\"destination\":\"file:///tmp/elsewhere.bin\",\"priority\":1,"
        "\"description\":\"\",\"downloadId\":-1}]";
    StoredSettings::SetString(kManaged, storedText);

    auto& queue = StartQueue({escape, Entry("stored", 1)});
    Step(2.0);

    EXPECT_EQ(queue.GetDownloadById("escape"), nullptr);
    EXPECT_TRUE(HasLogContaining("cannot queue \"escape\": its fileName \"../escape.bin\""));
    ASSERT_NE(queue.GetDownloadById("stored"), nullptr);
    EXPECT_TRUE(queue.GetDownloadById("stored")->IsQueued());
    EXPECT_TRUE(
        HasLogContaining("not starting \"stored\": its destination \"file:///tmp/elsewhere.bin\""));
    EXPECT_EQ(StoredSettings::GetString(kManaged), storedText);
    EXPECT_TRUE(Server->Requests().empty());
}

struct CorruptRow {
    const char* Name;
    std::string Key;
    std::string Text; // "%a" stands for a readable record of "a"
    std::vector<std::string> Problems;
    bool KeepsRecordA;
};

class CorruptStoredTextTest : public DownloadQueueTest,
                              public ::testing::WithParamInterface<CorruptRow> {};

TEST_P(CorruptStoredTextTest, ReadableRecordsAreKeptAndTheTextIsKeptAside) {
    const CorruptRow& row = GetParam();
    ServeHeld("a", 10);
    ServeHeld("b", 11);
    std::string text = row.Text;
    const std::string recordA = StoredRecord("a", 4, -1, "a file");
    for (auto at = text.find("%a"); at != std::string::npos; at = text.find("%a")) {
        text.replace(at, 2, recordA);
    }
    StoredSettings::SetString(row.Key, text);

    auto& queue = StartQueue({Entry("a", 4), Entry("b", 3)});

    EXPECT_EQ(StoredSettings::GetString(row.Key + ".unreadable"), text);
    for (const auto& problem : row.Problems) {
        SCOPED_TRACE(problem);
        EXPECT_TRUE(HasLogContaining("stored \"" + row.Key + "\": " + problem));
    }
    EXPECT_TRUE(HasLogContaining("kept under \"" + row.Key + ".unreadable\""));
    ASSERT_NE(queue.GetDownloadById("a"), nullptr);
    ASSERT_NE(queue.GetDownloadById("b"), nullptr);
    const bool aIsFinished = !queue.FinishedDownloads().empty();
    EXPECT_EQ(aIsFinished, row.KeepsRecordA && row.Key == kFinished);
}

const std::string kGhost = "{\"id\":\"ghost\",\"source\":\"\",\"destination\":\"\",\"priority\":1,"
                           "\"description\":\"\",\"downloadId\":-1}";

INSTANTIATE_TEST_SUITE_P(
    Texts, CorruptStoredTextTest,
    ::testing::Values(
        CorruptRow{"NotJson", kManaged, "[{\"id\":", {"not JSON"}, false},
        CorruptRow{"NotAnArray",
                   kManaged,
                   "{\"id\":\"a\"}",
                   {"not an array of records but object"},
                   false},
        CorruptRow{"MixedRecords",
                   kManaged,
                   "[%a,5," + kGhost + ",{\"id\":\"b\"}]",
                   {"record 1: not a record object", "record 2: id \"ghost\" names no downloadable",
                    "record 3: member \"source\" is missing"},
                   true},
        CorruptRow{
            "RepeatedId", kManaged, "[%a,%a]", {"record 1: a second record of id \"a\""}, true},
        CorruptRow{"FinishedList", kFinished, "[%a,7]", {"record 1: not a record object"}, true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DownloadQueueTest, OffTheDeviceRecordsNeverStartOrFinish) {
    Helper.reset();
    auto& queue = StartQueue({Entry("file", 1)});
    Step(3.0);
    ASSERT_EQ(queue.ActiveDownloads().size(), 1u);
    const auto& record = *queue.ActiveDownloads()[0];
    EXPECT_EQ(record.DownloadId(), -1);
    EXPECT_EQ(record.Progress(), 0.0);
    EXPECT_EQ(record.Destination(), Destination("file"));
    EXPECT_TRUE(queue.Connected());
    EXPECT_TRUE(Server->Requests().empty());
}

TEST_F(DownloadQueueTest, TheSceneGivesTheListInlineOrAsAFile) {
    const std::string list = "{\"MaxActiveDownloads\": 9, \"Downloadables\": [{\"Id\": \"x\", "
                             "\"URL\": \"http://127.0.0.1:1/x\", \"fileName\": \"x.bin\", "
                             "\"Priority\": 4}]}";
    std::ofstream(DataFolder() / "list.json") << list;
    for (const std::string& value : {list, std::string("{\"file\": \"list.json\"}")}) {
        SCOPED_TRACE(value);
        auto result =
            Engine::SceneReader::ReadText("{\"name\": \"s\", \"objects\": [{\"name\": \"D\", "
                                          "\"components\": [{\"type\": \"DownloadControlCenter\", "
                                          "\"MaxActiveDownloads\": 1, \"DownloadablesConfig\": " +
                                              value + "}]}]}",
                                          "scene", DataFolder());
        ASSERT_TRUE(result.LoadedScene) << result.Error;
    }
    auto bad = Engine::SceneReader::ReadText(
        "{\"name\": \"s\", \"objects\": [{\"name\": \"D\", \"components\": [{\"type\": "
        "\"DownloadControlCenter\", "
        "\"DownloadablesConfig\": {\"Downloadables\": [{\"Id\": \"x\", \"URL\": 5}]}}]}]}",
        "scene", DataFolder());
    EXPECT_FALSE(bad.LoadedScene);
    EXPECT_NE(bad.Error.find("DownloadablesConfig/Downloadables/0/URL"), std::string::npos)
        << bad.Error;
}

} // namespace
