/*
 * Passes download work to a Java helper class through static calls, with GetSingleton as the way
 * in. The constructor is private, so callers reach the instance methods through GetSingleton,
 * which on a device fills the two static handles those methods pass on. Off a device the handles
 * stay empty and the methods take their fixed-answer branches.
 */
#include "downloads/DownloadManager.h"

#include "downloads/ManagedDownload.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"

#include <memory>

namespace Korvel::DownloadManagement {

namespace {
std::unique_ptr<DownloadManager> gInstance;
}

std::string DownloadManager::_DLmanager;
Engine::JavaObject DownloadManager::_context;

namespace {
// The constant exists so that its initialiser registers the reset. References handed out by
// GetSingleton dangle once the instance is destroyed, so callers must ask for it again after a
// reset.
const bool kReset = Engine::ProcessState::OnReset([] {
    gInstance.reset();
    DownloadManager::ResetHandles();
});
}

void DownloadManager::ResetHandles() {
    _DLmanager.clear();
    _context = {};
}

DownloadManager& DownloadManager::GetSingleton() {
    if (!gInstance) {
        gInstance.reset(new DownloadManager());
    }
    // Runs even when the instance already exists, so that later calls use the activity that is
    // current now. Init comes last because it needs both handles.
    if (IsOnDevice()) {
        _context =
            Engine::JavaBridge::GetStaticField<Engine::JavaObject>(BUNDLE_NAME, CURRENT_ACTIVITY);
        _DLmanager = DOWNLOAD_HELPER_CLASS;
        Engine::JavaBridge::CallStatic(_DLmanager, "Init", {_context});
    }
    return *gInstance;
}

bool DownloadManager::IsOnDevice() {
    // Tests the constant and not _DLmanager, so the answer does not depend on GetSingleton having
    // run.
    return Engine::JavaBridge::HasClass(DOWNLOAD_HELPER_CLASS);
}

std::string DownloadManager::DefaultFilesDir() const {
    if (!IsOnDevice()) {
        return Engine::Platform::PersistentDataPath() + "/" + DOWNLOAD_FOLDER;
    }
    return Engine::JavaBridge::CallStatic<std::string>(_DLmanager, "FileDirectory",
                                                       {std::string(DOWNLOAD_FOLDER), _context});
}

std::string DownloadManager::GetDefaultAbsoluteStoragePath(const std::string& aFileName) const {
    return DefaultFilesDir() + "/" + aFileName;
}

ManagedDownload& DownloadManager::StartManagedDownload(ManagedDownload& aManagedDownload) {
    if (IsOnDevice()) {
        aManagedDownload.SetDownloadId(Engine::JavaBridge::CallStatic<std::int64_t>(
            _DLmanager, "StartManagedDownload",
            {aManagedDownload.Source(), aManagedDownload.Destination(),
             aManagedDownload.Description(), _context}));
    }
    return aManagedDownload;
}

double DownloadManager::GetProgress(const ManagedDownload& aManagedDownload) {
    if (!IsOnDevice()) {
        return 0.0;
    }
    return Engine::JavaBridge::CallStatic<double>(_DLmanager, "GetDownloadProgress",
                                                  {aManagedDownload.DownloadId(), _context});
}

bool DownloadManager::IsConnectedToWifi() {
    if (!IsOnDevice()) {
        return true;
    }
    return Engine::JavaBridge::CallStatic<bool>(_DLmanager, "IsConnectedToWifi", {_context});
}

} // namespace Korvel::DownloadManagement
