#pragma once

#include "downloads/DataFolderLock.h"
#include "downloads/DownloadService.h"
#include "engine/platform/JavaBridge.h"

#include <filesystem>
#include <memory>

namespace Korvel::DownloadManagement {

// Plays the application's Java download helper class on the desktop: owns a DownloadService
// on the persistent data folder and registers it in the Java bridge under
// DownloadManager::DOWNLOAD_HELPER_CLASS for as long as it lives, so the bridge sees a device.
// Also registers the engine's player class with a current activity, unless someone else did.
// The five static methods check their arguments' Java types and throw ArgumentError on a
// mismatch. One helper at a time (a second throws ArgumentError from the bridge).
//
// The data folder has one owner: when another process holds its DataFolderLock, or the
// download folder is a link out of it (DownloadService::FolderProblem), no service runs and
// nothing is registered (the queue then runs as off the device), with a warning saying why.
// Once the lock is held, temporary files that a crash mid-write left are removed. The service is
// told which transfers the download queue's stored records hold, so that it rebuilds what its own
// records lost and keeps apart what the queue no longer knows.
class DesktopDownloadHelper {
public:
    static inline const Engine::JavaObject ACTIVITY{"OstmereDesktopActivity"};

    // aBaseFolder: empty for Platform::PersistentDataPath().
    explicit DesktopDownloadHelper(const std::filesystem::path& aBaseFolder = {},
                                   DownloadService::Options aOptions = {});
    // Unregisters what it registered; the service keeps its records for the next run.
    ~DesktopDownloadHelper();
    DesktopDownloadHelper(const DesktopDownloadHelper&) = delete;
    DesktopDownloadHelper& operator=(const DesktopDownloadHelper&) = delete;

    // False when the data folder belongs to another process or cannot be used; Problem says why.
    bool IsRunning() const { return _service != nullptr; }
    const std::string& Problem() const { return _problem; }
    DownloadService& Service() { return *_service; } // only while IsRunning()

    // The transfers that the queue's stored records name (their downloadId, source, file name
    // and description), read from the stored settings of the current data folder.
    static std::map<std::int64_t, DownloadService::OwnedTransfer> StoredQueueTransfers();

private:
    void Register();
    static void RemoveInterruptedWrites(const std::filesystem::path& aFolder);

    DataFolderLock _lock;
    std::string _problem;
    std::unique_ptr<DownloadService> _service;
    bool _registeredPlayer = false;
};

} // namespace Korvel::DownloadManagement
