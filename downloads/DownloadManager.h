#pragma once

#include "engine/platform/JavaBridge.h"

#include <string>

namespace Korvel::DownloadManagement {

class ManagedDownload;

// The bridge to the application's Java download helper class, through the engine's Java
// bridge. "On a device" means that the helper class is registered there; otherwise nothing
// touches Java and the calls give fixed answers: a started record keeps DownloadId -1, progress
// is 0, Wi-Fi counts as connected, and the download folder is "<persistent data folder>/videos".
// What a Java call throws reaches the caller unchanged. Main thread only.
class DownloadManager {
public:
    static inline const std::string DOWNLOAD_HELPER_CLASS =
        "com.plomert.downloadmanagement.DownloadManagerHelper";
    // The engine's player class and its static field holding the current activity.
    static inline const std::string BUNDLE_NAME = "com.ostmere.engine.player.OstmerePlayerActivity";
    static inline const std::string CURRENT_ACTIVITY = "currentActivity";
    static constexpr const char* DOWNLOAD_FOLDER = "videos";

    // Creates the instance on first use; on a device, on every call, re-reads the activity,
    // renews the class handle and calls the helper's Init.
    static DownloadManager& GetSingleton();
    static DownloadManager& Ins() { return GetSingleton(); }
    static bool IsOnDevice();
    static void ResetHandles(); // process reset only

    // Absolute path of the download folder, no trailing separator.
    std::string DefaultFilesDir() const;
    std::string GetDefaultAbsoluteStoragePath(const std::string& aFileName) const;
    // Hands the record to the service and stores the service's id in its DownloadId.
    ManagedDownload& StartManagedDownload(ManagedDownload& aManagedDownload);
    double GetProgress(const ManagedDownload& aManagedDownload); // [0, 1]
    bool IsConnectedToWifi();

private:
    DownloadManager() = default;

    static std::string _DLmanager;      // the helper class's name: the bridge's class handle
    static Engine::JavaObject _context; // the current activity
};

} // namespace Korvel::DownloadManagement
