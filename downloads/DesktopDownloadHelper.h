#pragma once

#include "downloads/DownloadService.h"
#include "engine/JavaBridge.h"

#include <filesystem>
#include <memory>

namespace Korvel::DownloadManagement {

// Plays the application's Java download helper class on the desktop: owns a DownloadService
// on the persistent data folder and registers it in the Java bridge under
// DownloadManager::DOWNLOAD_HELPER_CLASS for as long as it lives, so the bridge sees a device.
// Also registers the engine's player class with a current activity, unless someone else did.
// The five static methods check their arguments' Java types and throw ArgumentError on a
// mismatch. One helper at a time (a second throws ArgumentError from the bridge).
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

    DownloadService& Service() { return *_service; }

private:
    std::unique_ptr<DownloadService> _service;
    bool _registeredPlayer = false;
};

} // namespace Korvel::DownloadManagement
