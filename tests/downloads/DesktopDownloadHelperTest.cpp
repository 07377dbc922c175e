/*
 * Checks the desktop download helper on two points: a second helper on a data folder that is
 * already owned does not run and says why, and the transfers behind the queue can be rebuilt from
 * the text the queue stored.
 */
#include "downloads/DesktopDownloadHelper.h"

#include "downloads/DownloadControlCenter.h"
#include "downloads/DownloadManager.h"
#include "engine/platform/StoredSettings.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace Korvel::DownloadManagement;

class DesktopDownloadHelperTest : public Testing::EngineTest {};

TEST_F(DesktopDownloadHelperTest, OneProcessOwnsTheDataFolderTheOtherRunsWithoutDownloads) {
    auto first = std::make_unique<DesktopDownloadHelper>();
    ASSERT_TRUE(first->IsRunning());
    {
        DesktopDownloadHelper second;
        EXPECT_FALSE(second.IsRunning());
        // Both helpers live in this one process, so the owner that the second one reports is the
        // test's own pid.
        EXPECT_NE(second.Problem().find("in use by process " + std::to_string(getpid())),
                  std::string::npos)
            << second.Problem();
        EXPECT_TRUE(HasLogContaining("downloads are off: the data folder"));
    }
    EXPECT_TRUE(DownloadManager::IsOnDevice());
    // Destroying the owner gives the folder up, which lets the next helper run.
    first.reset();
    EXPECT_FALSE(DownloadManager::IsOnDevice());
    EXPECT_TRUE(DesktopDownloadHelper().IsRunning());
}

TEST_F(DesktopDownloadHelperTest, TheServiceLearnsTheTransfersOfTheQueuesStoredRecords) {
    Engine::StoredSettings::SetString(
        DownloadControlCenter::STORED_MANAGED_DOWNLOADS,
        R"([{"id":"a","source":"http://h/a","destination":"file:///old/videos/a.bin",)"
        R"("priority":1,"description":"A","downloadId":4},)"
        R"({"id":"w","source":"http://h/w","destination":"file:///x/w.bin","priority":1,)"
        R"("description":"","downloadId":-1}, 7, {"downloadId": "9"}])");
    Engine::StoredSettings::SetString(DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS,
                                      R"([{"source":"http://h/f","destination":"/v/f.bin",)"
                                      R"("downloadId":11}])");
    // Ids 4 and 11 come out of the two lists. The others are skipped: -1 belongs to a record
    // without a transfer, 7 is no record, and "9" is a string.
    const auto transfers = DesktopDownloadHelper::StoredQueueTransfers();
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers.at(4).Url, "http://h/a");
    EXPECT_EQ(transfers.at(4).FileName, "a.bin");
    EXPECT_EQ(transfers.at(4).Description, "A");
    EXPECT_EQ(transfers.at(11).FileName, "f.bin");
}

} // namespace
