#include "tests/downloads/FakeDownloadHelper.h"

#include "downloads/DownloadManager.h"
#include "engine/platform/JavaBridge.h"

#include <fstream>

namespace Testing {

using Korvel::DownloadManagement::DownloadManager;

FakeDownloadHelper::FakeDownloadHelper(const std::filesystem::path& aFolder) : _folder(aFolder) {
    using Args = std::vector<Engine::JavaValue>;
    using Engine::JavaValue;
    std::filesystem::create_directories(_folder);
    Engine::JavaBridge::RegisterClass(
        DownloadManager::DOWNLOAD_HELPER_CLASS,
        {{"Init", [](const Args&) -> JavaValue { return {}; }},
         {"FileDirectory", [this](const Args&) -> JavaValue { return _folder.string(); }},
         {"StartManagedDownload",
          [this](const Args& aArgs) -> JavaValue {
              ++Starts;
              // Ids count up from NextId, so the first transfer gets 0 unless a test sets another
              // start.
              const std::int64_t id = NextId++;
              Transfers[id] = {std::get<std::string>(aArgs[0]), std::get<std::string>(aArgs[1]),
                               std::get<std::string>(aArgs[2])};
              return id;
          }},
         {"GetDownloadProgress",
          [this](const Args& aArgs) -> JavaValue {
              // An id without an entry reads as 0.0 progress, not as an error.
              auto found = Transfers.find(std::get<std::int64_t>(aArgs[0]));
              return found == Transfers.end() ? 0.0 : found->second.Progress;
          }},
         {"IsConnectedToWifi", [this](const Args&) -> JavaValue { return Wifi; }}});
    Engine::JavaBridge::RegisterClass(
        DownloadManager::BUNDLE_NAME, {},
        {{DownloadManager::CURRENT_ACTIVITY, Engine::JavaObject{"FakeActivity"}}});
}

FakeDownloadHelper::~FakeDownloadHelper() {
    Engine::JavaBridge::UnregisterClass(DownloadManager::DOWNLOAD_HELPER_CLASS);
    Engine::JavaBridge::UnregisterClass(DownloadManager::BUNDLE_NAME);
}

// An unknown id throws from at() before anything is written.
void FakeDownloadHelper::Finish(std::int64_t aId, const std::string& aBody) {
    auto& transfer = Transfers.at(aId);
    std::ofstream(transfer.Destination.substr(std::string("file://").size()), std::ios::binary)
        << aBody;
    transfer.Progress = 1.0;
}

} // namespace Testing
