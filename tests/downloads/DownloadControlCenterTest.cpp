/*
 * Drives the managed-download queue through a fake helper that starts, finishes and counts
 * transfers without a network. Tests build the queue with StartQueue, move time on with Step, and
 * then read the dispatched events, the stored settings text and the helper's counters. Restart
 * unloads the scene but leaves the helper and the stored settings alone, so the new queue sees
 * what a new process would see. The helper has to exist before the queue wakes and is destroyed
 * after the scene, except where a test removes it to show the queue running off the device.
 */
#include "downloads/DownloadControlCenter.h"

#include "downloads/DownloadManager.h"
#include "engine/platform/Platform.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/platform/StoredSettings.h"
#include "framework/EventDispatcher.h"
#include "framework/ManagedDownloadEvents.h"
#include "tests/downloads/FakeDownloadHelper.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace Korvel::DownloadManagement;
using Engine::StoredSettings;
using Testing::FakeDownloadHelper;
using Json = nlohmann::ordered_json;

// Bound as references, so nothing reads the two strings while static objects are still being
// constructed.
const std::string& kManaged = DownloadControlCenter::STORED_MANAGED_DOWNLOADS;
const std::string& kFinished = DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS;

// The queue against a fake download helper: frames are stepped, nothing else runs.
class DownloadControlCenterTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Helper = std::make_unique<FakeDownloadHelper>(Folder());
    }

    void TearDown() override {
        // The scene goes first, so that the queue is taken down while its helper still exists.
        Engine::SceneManager::Unload();
        Helper.reset();
        EngineTest::TearDown();
    }

    std::filesystem::path Folder() const { return DataFolder() / "videos"; }

    DownloadableConfig Entry(const std::string& aId, std::int64_t aPriority,
                             bool aInternal = false) const {
        return {aId,      "http://example.test/" + aId, aId + ".bin", aId + " file", aPriority,
                aInternal};
    }

    DownloadControlCenter& StartQueue(std::vector<DownloadableConfig> aEntries,
                                      int aMaxActive = 2) {
        auto config = std::make_shared<DownloadableListConfig>();
        config->Downloadables = std::move(aEntries);
        Engine::GameObject& object = CreateObject("Downloads");
        // The component is added while the object is inactive, so that its config and limit are
        // set before activation starts the queue. The frame stepped afterwards lets the queue do
        // its first work. The returned reference is good until the scene is unloaded.
        object.SetActive(false);
        auto& queue = object.AddComponent<DownloadControlCenter>();
        queue.DownloadablesConfig = config;
        queue.MaxActiveDownloads = aMaxActive;
        object.SetActive(true);
        StepFrames(1);
        return queue;
    }

    // The process ends and starts again; the fake service keeps its transfers.
    DownloadControlCenter& Restart(std::vector<DownloadableConfig> aEntries, int aMaxActive = 2) {
        Engine::SceneManager::Unload();
        // Ids reads records through the raw pointers in the deliveries, so those of the unloaded
        // queue must not stay. Clearing them also means that later checks see the new queue's
        // events alone.
        ClearDeliveries();
        return StartQueue(std::move(aEntries), aMaxActive);
    }

    std::vector<std::string> Ids(const std::string& aType) const {
        std::vector<std::string> ids;
        for (const auto& delivery : Deliveries(aType)) {
            // Any payload that is not a ManagedDownload pointer makes the cast throw. The id is
            // read now, not when the event was sent, so the record must still exist.
            ids.push_back(std::any_cast<ManagedDownload*>(delivery.Payload)->Id());
        }
        return ids;
    }

    std::string Destination(const std::string& aId) const {
        return "file://" + (Folder() / (aId + ".bin")).string();
    }

    // Json objects here keep their member order and compare by it, so this order is part of what
    // the tests expect of the stored text.
    Json Record(const std::string& aId, std::int64_t aPriority, std::int64_t aDownloadId,
                const std::string& aDescription) const {
        return {{"id", aId},
                {"source", "http://example.test/" + aId},
                {"destination", Destination(aId)},
                {"priority", aPriority},
                {"description", aDescription},
                {"downloadId", aDownloadId}};
    }

    static Json Stored(const std::string& aKey) {
        return Json::parse(StoredSettings::GetString(aKey));
    }

    std::int64_t TransferOf(const DownloadControlCenter& aQueue, const std::string& aId) const {
        // The id must belong to a record of the queue, because the lookup returns null for an
        // unknown one.
        return aQueue.GetDownloadById(aId)->DownloadId();
    }

    std::unique_ptr<FakeDownloadHelper> Helper;
};

TEST_F(DownloadControlCenterTest, FirstStartRunsTheTwoHighestAndStoresTheWaitingOneFirst) {
    auto five = Entry("five", 5);
    // Quotes and a backslash show that the description is escaped on the way into the stored text
    // and comes back unchanged.
    five.description = "Say \"hi\" \\ now";
    StartQueue({five, Entry("nine", 9), Entry("one", 1)});

    // The config lists 5, 9, 1, yet the events come in falling priority. With two slots, "nine"
    // and "five" start and "one" waits.
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_QUEUED),
              (std::vector<std::string>{"nine", "five", "one"}));
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"nine", "five"}));
    // The start's changes are gathered into one save.
    Step(DownloadControlCenter::SAVE_INTERVAL);
    // Waiting records are stored ahead of active ones, so "one" leads despite its lowest priority,
    // with -1 because it has no transfer. The fake helper numbers transfers from 0 in order of
    // start: "nine" has 0 and "five" has 1.
    EXPECT_EQ(Stored(kManaged),
              (Json{Record("one", 1, -1, "one file"), Record("nine", 9, 0, "nine file"),
                    Record("five", 5, 1, "Say \"hi\" \\ now")}));
    // An empty list is stored as null, not as [].
    EXPECT_EQ(StoredSettings::GetString(kFinished), "null");
    // The text is written compactly. This check holds because no value in the records contains a
    // colon followed by a space.
    EXPECT_EQ(StoredSettings::GetString(kManaged).find(": "), std::string::npos);
}

TEST_F(DownloadControlCenterTest, AFinishFreesASlotForTheWaitingRecord) {
    auto& queue = StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    Helper->Finish(TransferOf(queue, "nine"));
    // The queue learns of a finish by polling, so one poll interval must pass before the slot is
    // given to "one".
    Step(DownloadControlCenter::PROGRESS_POLL_INTERVAL);

    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"nine"}));
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"nine", "five", "one"}));
    Step(DownloadControlCenter::SAVE_INTERVAL);
    EXPECT_EQ(Stored(kFinished), (Json{Record("nine", 9, 0, "nine file")}));
    // "one" now holds transfer 2, the next free number, and follows "five" because both are
    // active. The finished record keeps its old transfer id 0 in the other list.
    EXPECT_EQ(Stored(kManaged),
              (Json{Record("five", 5, 1, "five file"), Record("one", 1, 2, "one file")}));
}

TEST_F(DownloadControlCenterTest, AnOwnerCanHaveAFinishNoticedAtOnce) {
    auto& queue = StartQueue({Entry("file", 1)});
    Step(0.2);
    Helper->Finish(TransferOf(queue, "file"));
    // No time passes between the finish and this call, so the ended event can come from nothing
    // but the poll made here.
    queue.PollNow();
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"file"}));
    EXPECT_EQ(queue.FinishedDownloads().size(), 1u);
}

TEST_F(DownloadControlCenterTest, RestartDuringTransfersResumesThemWithoutNewRequests) {
    const std::vector<DownloadableConfig> config = {Entry("five", 5), Entry("nine", 9),
                                                    Entry("one", 1)};
    StartQueue(config);
    // No save interval is waited for, so the transfer ids must have been stored by the time the
    // old scene is gone. Otherwise the new queue would ask for new transfers.
    auto& queue = Restart(config);

    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"nine", "five"}));
    // The started events are sent again for resumed transfers, but the helper's count stays at the
    // 2 starts of the first run. It reaches 3 when "five" finishes and "one" takes its slot.
    EXPECT_EQ(Helper->Starts, 2);
    EXPECT_TRUE(queue.GetDownloadById("one")->IsQueued());
    Helper->Finish(TransferOf(queue, "five"));
    Step(DownloadControlCenter::PROGRESS_POLL_INTERVAL);
    EXPECT_EQ(TransferOf(queue, "one"), 2);
    EXPECT_EQ(Helper->Starts, 3);
}

TEST_F(DownloadControlCenterTest, RestoredTransfersResumeEvenPastTheLimit) {
    StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    Step(DownloadControlCenter::SAVE_INTERVAL);
    Json stored = Stored(kManaged);
    // Index 0 is "one", since the waiting record is stored first. With priority 20 it goes ahead
    // of the two transfers that are already running.
    stored[0]["priority"] = 20;
    StoredSettings::SetString(kManaged, stored.dump());
    auto& again = Restart({Entry("five", 5), Entry("nine", 9), Entry("one", 20)});
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"one", "nine", "five"}));
    // "one" takes a slot as the highest, and "nine" and "five" resume because their transfers
    // exist already. That makes three active records under a limit of two: the limit holds back
    // new starts, not restored transfers.
    EXPECT_EQ(again.ActiveDownloads().size(), 3u);
}

TEST_F(DownloadControlCenterTest, ATransferThatNeverReachesOneStaysActiveAndPolled) {
    auto& queue = StartQueue({Entry("file", 1)});
    auto& transfer = Helper->Transfers.at(TransferOf(queue, "file"));
    transfer.Progress = 0.5;
    Step(1.0);
    transfer.Progress = 0.5;
    Step(1.0);
    // The largest double below 1. It is a change and so is announced, but an end needs exactly 1.
    transfer.Progress = std::nextafter(1.0, 0.0);
    Step(5.0);
    // Three values were set but two updates came, because the second 0.5 was no change.
    EXPECT_EQ(Deliveries(ManagedDownloadEvents::MANAGED_DOWNLOAD_PROGRESS_UPDATE).size(), 2u);
    EXPECT_TRUE(Deliveries(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED).empty());
    ASSERT_EQ(queue.ActiveDownloads().size(), 1u);
    EXPECT_TRUE(queue.ActiveDownloads()[0]->PollProgress());
}

TEST_F(DownloadControlCenterTest, WifiLossAndRegainAreAnnouncedOnce) {
    StartQueue({Entry("five", 5), Entry("nine", 9), Entry("one", 1)});
    ClearDeliveries();

    Helper->Wifi = false;
    // Three poll intervals pass, so an announcement repeated at each poll would show up as extra
    // events.
    Step(DownloadControlCenter::WIFI_POLL_INTERVAL * 3);
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_DISCONNECTED),
              (std::vector<std::string>{"nine", "five", "one"}));

    ClearDeliveries();
    Helper->Wifi = true;
    Step(DownloadControlCenter::WIFI_POLL_INTERVAL * 3);
    std::vector<std::string> announced;
    for (const auto& delivery : Deliveries()) {
        announced.push_back(delivery.Type + " " +
                            std::any_cast<ManagedDownload*>(delivery.Payload)->Id());
    }
    // The state of a record decides its event on regain: the two active ones get an update, and
    // the waiting one is queued again.
    EXPECT_EQ(announced, (std::vector<std::string>{"MANAGED_DOWNLOAD_UPDATE nine",
                                                   "MANAGED_DOWNLOAD_UPDATE five",
                                                   "MANAGED_DOWNLOAD_QUEUED one"}));
    std::vector<std::string> wifiLines;
    for (const auto& line : Logs(Engine::LogLevel::INFO)) {
        if (line.Message.find("WIFI") != std::string::npos) {
            wifiLines.push_back(line.Message);
        }
    }
    EXPECT_EQ(wifiLines,
              (std::vector<std::string>{"No WIFI connection", "Regained WIFI connection"}));
}

TEST_F(DownloadControlCenterTest, NoWifiAtStartIsLoggedByTheFirstCheck) {
    Helper->Wifi = false;
    StartQueue({});
    // StartQueue steps a single frame, so the first check is made at once and not after a poll
    // interval.
    EXPECT_TRUE(HasLogContaining("No WIFI connection"));
}

TEST_F(DownloadControlCenterTest, AnInternalFileIsFetchedOnlyWhenRequested) {
    auto& queue = StartQueue({Entry("extra", 3, true)});
    Step(2.0);
    // An internal entry does not even get a record until its id is asked for.
    EXPECT_EQ(queue.GetDownloadById("extra"), nullptr);
    EXPECT_EQ(Helper->Starts, 0);

    // The event is handled before the dispatch returns: the next line already needs the record and
    // its transfer id.
    Korvel::Events::EventDispatcher::Ins().DispatchEvent(
        ManagedDownloadEvents::QUEUE_MANAGED_DOWNLOAD, std::string("extra"));
    Helper->Finish(TransferOf(queue, "extra"));
    Step(1.0);
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"extra"}));
    EXPECT_EQ(DownloadControlCenter::GetExternalFilePath("extra.bin"),
              Destination("extra").substr(7));
}

TEST_F(DownloadControlCenterTest, AFileFoundCompleteIsFinishedInsteadOfStarted) {
    auto* queue = &StartQueue({Entry("done", 1)});
    Helper->Finish(TransferOf(*queue, "done"));
    Step(1.0);
    // The record returns to the queue, as if the finish had not been stored.
    StoredSettings::SetString(kManaged, StoredSettings::GetString(kFinished));
    StoredSettings::SetString(kFinished, "null");

    // The old queue is destroyed by the restart, which is why a pointer is used here and moved to
    // the new one.
    queue = &Restart({Entry("done", 1)});
    // Restart cleared the earlier deliveries, so this ended event comes from the new queue, which
    // sends no started event for the record.
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_ENDED),
              (std::vector<std::string>{"done"}));
    EXPECT_TRUE(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED).empty());
    EXPECT_EQ(queue->FinishedDownloads().size(), 1u);
}

TEST_F(DownloadControlCenterTest, FileNamesMustStayInTheFolderAndMayHoldDots) {
    auto escape = Entry("escape", 2);
    escape.fileName = "../escape.bin";
    auto dot = Entry("dot", 2);
    dot.fileName = ".";
    auto dots = Entry("dots", 2);
    dots.fileName = "x..y.bin";
    // Three slots for three entries, so a missing record is down to its file name and not to a
    // full queue.
    auto& queue = StartQueue({escape, dot, dots}, 3);

    EXPECT_EQ(queue.GetDownloadById("escape"), nullptr);
    EXPECT_EQ(queue.GetDownloadById("dot"), nullptr);
    EXPECT_TRUE(HasLogContaining("cannot queue \"escape\": its fileName \"../escape.bin\""));
    EXPECT_TRUE(HasLogContaining("cannot queue \"dot\": its fileName \".\""));
    ASSERT_NE(queue.GetDownloadById("dots"), nullptr);
    EXPECT_FALSE(queue.GetDownloadById("dots")->IsQueued());
    // The transfer with number 0 belongs to "dots", so neither refused entry used up a start.
    EXPECT_EQ(Helper->Transfers.at(0).Destination, "file://" + (Folder() / "x..y.bin").string());
}

TEST_F(DownloadControlCenterTest, AStoredDestinationOutsideTheFolderIsRefused) {
    Json stored = {Record("stored", 1, -1, "")};
    stored[0]["destination"] = "file:///tmp/elsewhere.bin";
    StoredSettings::SetString(kManaged, stored.dump());

    auto& queue = StartQueue({Entry("stored", 1)});
    Step(2.0);
    ASSERT_NE(queue.GetDownloadById("stored"), nullptr);
    // The record is neither dropped nor corrected: it stays queued under its stored destination,
    // and the stored text stays as it was.
    EXPECT_TRUE(queue.GetDownloadById("stored")->IsQueued());
    EXPECT_TRUE(
        HasLogContaining("not starting \"stored\": its destination \"file:///tmp/elsewhere.bin\""));
    EXPECT_EQ(Stored(kManaged), stored);
    EXPECT_EQ(Helper->Starts, 0);
}

TEST_F(DownloadControlCenterTest, AMovedDataFolderGoesOnWhereItStopped) {
    Json stored = {Record("moved", 1, 7, "")};
    // The folder part is from an earlier place, while the file name still matches the entry. The
    // record can therefore be pointed at the current folder and keep transfer 7.
    stored[0]["destination"] = "file:///old/place/ostmere/videos/moved.bin";
    StoredSettings::SetString(kManaged, stored.dump());
    Helper->Transfers[7] = {"http://example.test/moved", "moved.bin", "", 0.5};

    auto& queue = StartQueue({Entry("moved", 1)});
    EXPECT_EQ(Ids(ManagedDownloadEvents::MANAGED_DOWNLOAD_STARTED),
              (std::vector<std::string>{"moved"}));
    EXPECT_EQ(Helper->Starts, 0);
    EXPECT_EQ(queue.GetDownloadById("moved")->Destination(), Destination("moved"));
    // The new destination is in the store after the first frame, before a save interval has been
    // waited for.
    EXPECT_EQ(Stored(kManaged), (Json{Record("moved", 1, 7, "")}));
    EXPECT_TRUE(HasLogContaining("the data folder has moved"));
}

// One damaged text and the key it is stored under. Problems lists the messages that must be logged
// for it, and KeepsRecordA tells whether the record of "a" can still be read.
struct CorruptRow {
    const char* Name;
    std::string Key;
    std::string Text; // "%a" stands for a readable record of "a"
    std::vector<std::string> Problems;
    bool KeepsRecordA;
};

class DownloadControlCenterCorruptStoredTextTest
    : public DownloadControlCenterTest,
      public ::testing::WithParamInterface<CorruptRow> {};

TEST_P(DownloadControlCenterCorruptStoredTextTest,
       ReadableRecordsAreKeptTheTextIsKeptAsideAndTheQueueRuns) {
    const CorruptRow& row = GetParam();
    std::string text = row.Text;
    const std::string recordA = Record("a", 4, -1, "a file").dump();
    // The inserted record must not contain "%a" itself, or the loop would not end.
    for (auto at = text.find("%a"); at != std::string::npos; at = text.find("%a")) {
        text.replace(at, 2, recordA);
    }
    StoredSettings::SetString(row.Key, text);

    auto& queue = StartQueue({Entry("a", 4), Entry("b", 3)});

    // The whole text is kept aside as it was, including the records that could be read.
    EXPECT_EQ(StoredSettings::GetString(row.Key + ".unreadable"), text);
    for (const auto& problem : row.Problems) {
        SCOPED_TRACE(problem);
        EXPECT_TRUE(HasLogContaining("stored \"" + row.Key + "\": " + problem));
    }
    EXPECT_TRUE(HasLogContaining("kept under \"" + row.Key + ".unreadable\""));
    ASSERT_NE(queue.GetDownloadById("a"), nullptr);
    ASSERT_NE(queue.GetDownloadById("b"), nullptr);
    const bool aIsFinished = !queue.FinishedDownloads().empty();
    // The config brings "a" and "b" back in each row, so finding them proves little. A kept record
    // shows itself in the finished list: there "a" counts as finished and "b" is the one that
    // runs.
    EXPECT_EQ(aIsFinished, row.KeepsRecordA && row.Key == kFinished);
    EXPECT_FALSE(queue.ActiveDownloads().empty());
}

// A well-formed record whose id is in no config. In the mixed row it sits at index 2, between the
// two records that are reported as 1 and 3.
const std::string kGhost = "{\"id\":\"ghost\",\"source\":\"\",\"destination\":\"\",\"priority\":1,"
                           "\"description\":\"\",\"downloadId\":-1}";

// Two rows fail by a number's size. 1e400 is beyond a double, so the whole text fails to parse.
// 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, so the text parses but
// the record is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DownloadControlCenterCorruptStoredTextTest,
    ::testing::Values(
        CorruptRow{"NotJson", kManaged, "[{\"id\":", {"not JSON"}, false},
        CorruptRow{"NumberOutOfRange",
                   kManaged,
                   "[{\"id\":\"a\",\"priority\":1e400}]",
                   {"not JSON ([json.exception.out_of_range.406] number overflow"},
                   false},
        CorruptRow{"NotAnArray",
                   kManaged,
                   "{\"id\":\"a\"}",
                   {"not an array of records but object"},
                   false},
        CorruptRow{"MixedRecords",
                   kManaged,
                   "[%a,5," + kGhost + ",{\"id\":\"b\"}]",
                   {"record 1: not a record object", "record 3: member \"source\" is missing"},
                   true},
        CorruptRow{
            "RepeatedId", kManaged, "[%a,%a]", {"record 1: a second record of id \"a\""}, true},
        CorruptRow{"BeyondSixtyFourBits",
                   kManaged,
                   "[{\"id\":\"a\",\"source\":\"\",\"destination\":\"\",\"priority\":"
                   "9223372036854775808,\"description\":\"\",\"downloadId\":-1}]",
                   {"record 0: member \"priority\" is missing or not a 64-bit integer"},
                   false},
        CorruptRow{"FinishedList", kFinished, "[%a,7]", {"record 1: not a record object"}, true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DownloadControlCenterTest, OffTheDeviceRecordsNeverStartOrFinish) {
    // Without a helper there is no download service. The record still takes an active slot, but
    // its transfer id stays -1 and its progress stays 0.
    Helper.reset();
    auto& queue = StartQueue({Entry("file", 1)});
    Step(3.0);
    ASSERT_EQ(queue.ActiveDownloads().size(), 1u);
    const auto& record = *queue.ActiveDownloads()[0];
    EXPECT_EQ(record.DownloadId(), -1);
    EXPECT_EQ(record.Progress(), 0.0);
    EXPECT_EQ(record.Destination(), Destination("file"));
    EXPECT_TRUE(queue.Connected());
}

TEST_F(DownloadControlCenterTest, TheSceneGivesTheListInlineOrAsAFile) {
    const std::string list = "{\"MaxActiveDownloads\": 9, \"Downloadables\": [{\"Id\": \"x\", "
                             "\"URL\": \"http://127.0.0.1:1/x\", \"fileName\": \"x.bin\", "
                             "\"Priority\": 4}]}";
    std::ofstream(DataFolder() / "list.json") << list;
    // The same list is given once in place and once by a file name that is looked up in the data
    // folder.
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
    // The error names the path down to the wrong member, including the index in the list, so that
    // an author can find it in a long scene file.
    EXPECT_NE(bad.Error.find("DownloadablesConfig/Downloadables/0/URL"), std::string::npos)
        << bad.Error;
}

} // namespace
