#include "downloads/DesktopDownloadHelper.h"

#include "downloads/DownloadControlCenter.h"
#include "downloads/DownloadManager.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoredSettings.h"

#include <nlohmann/json.hpp>

namespace Korvel::DownloadManagement {

namespace {

// Throws ArgumentError unless aArgs are exactly the expected Java types, the activity last.
template <class... Types>
void CheckArguments(const char* aMethod, const std::vector<Engine::JavaValue>& aArgs) {
    // Default values that serve only for their variant index; what they contain is not compared.
    const std::vector<Engine::JavaValue> expected = {Engine::JavaValue(Types{})...};
    bool ok = aArgs.size() == expected.size();
    // Starting from the size test keeps the loop from indexing past the shorter list.
    for (std::size_t i = 0; ok && i < aArgs.size(); ++i) {
        ok = aArgs[i].index() == expected[i].index();
    }
    if (!ok) {
        auto list = [](const std::vector<Engine::JavaValue>& aValues) {
            std::string names;
            for (const auto& value : aValues) {
                names += (names.empty() ? "" : ", ") + std::string(Engine::JavaTypeName(value));
            }
            return "(" + names + ")";
        };
        throw Engine::ArgumentError(DownloadManager::DOWNLOAD_HELPER_CLASS + "." + aMethod +
                                    " takes " + list(expected) + ", was given " + list(aArgs));
    }
}

// Needs a CheckArguments call first: the index is not range-checked, and std::get throws on
// another type.
template <class T> const T& Arg(const std::vector<Engine::JavaValue>& aArgs, std::size_t aIndex) {
    return std::get<T>(aArgs[aIndex]);
}

// The lock and the service both take their folder from here, so they agree on it.
std::filesystem::path BaseFolder(const std::filesystem::path& aBaseFolder) {
    return aBaseFolder.empty() ? std::filesystem::path(Engine::Platform::PersistentDataPath())
                               : aBaseFolder;
}

} // namespace

DesktopDownloadHelper::DesktopDownloadHelper(const std::filesystem::path& aBaseFolder,
                                             DownloadService::Options aOptions)
    : _lock(BaseFolder(aBaseFolder)), _problem(_lock.Problem()) {
    if (!_lock.IsHeld()) {
        Engine::Log::Warning("downloads are off: " + _problem);
        return;
    }
    RemoveInterruptedWrites(BaseFolder(aBaseFolder));
    if (!aOptions.Owner) {
        aOptions.Owner = StoredQueueTransfers();
    }
    _service = std::make_unique<DownloadService>(BaseFolder(aBaseFolder), aOptions);
    if (!_service->FolderProblem().empty()) {
        _problem = _service->FolderProblem();
        _service.reset();
        Engine::Log::Warning("downloads are off: " + _problem);
        return;
    }
    Register();
}

// A write cut short by a crash leaves its temporary file beside the file it was to replace;
// the lock says no writer of ours is at work, so what is left is garbage.
void DesktopDownloadHelper::RemoveInterruptedWrites(const std::filesystem::path& aFolder) {
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder, error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string file : {Engine::StoredSettings::FILE_NAME, "downloads.json"}) {
            std::error_code ignored;
            if (name.starts_with(file + ".tmp-") && entry.is_regular_file(ignored) &&
                std::filesystem::remove(entry.path(), ignored)) {
                ++removed;
            }
        }
    }
    if (removed > 0) {
        Engine::Log::Info("downloads: removed " + std::to_string(removed) +
                          " temporary file(s) that an interrupted write left in " +
                          aFolder.string());
    }
}

// Merges both stored lists into one map by downloadId. The finished list is read second, so it
// wins when an id occurs in both.
std::map<std::int64_t, DownloadService::OwnedTransfer>
DesktopDownloadHelper::StoredQueueTransfers() {
    std::map<std::int64_t, DownloadService::OwnedTransfer> transfers;
    for (const auto& key : {DownloadControlCenter::STORED_MANAGED_DOWNLOADS,
                            DownloadControlCenter::STORED_FINISHED_MANAGED_DOWNLOADS}) {
        // With exceptions off, broken text parses to a discarded value. That is no array, and
        // neither is the "null" stored for an empty list, so both are passed over.
        const auto list =
            nlohmann::json::parse(Engine::StoredSettings::GetString(key), nullptr, false);
        if (!list.is_array()) {
            continue;
        }
        for (const auto& record : list) {
            const auto id = record.is_object() ? record.find("downloadId") : record.end();
            // The order of the tests matters: a record that is no object has end() as its id and
            // is dropped before value(), which would throw on it. Negative ids go too, since -1
            // marks a download that has no transfer yet.
            if (id == record.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0 ||
                !record.value("source", nlohmann::json()).is_string() ||
                !record.value("destination", nlohmann::json()).is_string()) {
                continue;
            }
            const std::string destination = record["destination"].get<std::string>();
            transfers[id->get<std::int64_t>()] = {
                record["source"].get<std::string>(), destination.substr(destination.rfind('/') + 1),
                record.value("description", nlohmann::json()).is_string()
                    ? record["description"].get<std::string>()
                    : ""};
        }
    }
    return transfers;
}

void DesktopDownloadHelper::Register() {
    using Engine::JavaObject;
    using Engine::JavaValue;
    using Args = std::vector<JavaValue>;
    // The lambdas keep this raw pointer, so the service must exist before Register runs and
    // outlive the registration.
    DownloadService* service = _service.get();
    Engine::JavaBridge::RegisterClass(
        DownloadManager::DOWNLOAD_HELPER_CLASS,
        {{"Init",
          [service](const Args& aArgs) -> JavaValue {
              CheckArguments<JavaObject>("Init", aArgs);
              service->Init();
              return {};
          }},
         {"FileDirectory",
          [service](const Args& aArgs) -> JavaValue {
              CheckArguments<std::string, JavaObject>("FileDirectory", aArgs);
              return service->FileDirectory(Arg<std::string>(aArgs, 0));
          }},
         {"StartManagedDownload",
          [service](const Args& aArgs) -> JavaValue {
              CheckArguments<std::string, std::string, std::string, JavaObject>(
                  "StartManagedDownload", aArgs);
              return service->StartManagedDownload(Arg<std::string>(aArgs, 0),
                                                   Arg<std::string>(aArgs, 1),
                                                   Arg<std::string>(aArgs, 2));
          }},
         {"GetDownloadProgress",
          [service](const Args& aArgs) -> JavaValue {
              CheckArguments<std::int64_t, JavaObject>("GetDownloadProgress", aArgs);
              return service->GetDownloadProgress(Arg<std::int64_t>(aArgs, 0));
          }},
         {"IsConnectedToWifi", [service](const Args& aArgs) -> JavaValue {
              CheckArguments<JavaObject>("IsConnectedToWifi", aArgs);
              return service->IsConnectedToWifi();
          }}});
    // The flag lets the destructor remove the player class only if it was added here.
    if (!Engine::JavaBridge::HasClass(DownloadManager::BUNDLE_NAME)) {
        Engine::JavaBridge::RegisterClass(DownloadManager::BUNDLE_NAME, {},
                                          {{DownloadManager::CURRENT_ACTIVITY, ACTIVITY}});
        _registeredPlayer = true;
    }
}

// Unregisters while the service still exists. The members then go in reverse order, _service
// before _lock, so the folder stays locked until the service is gone.
DesktopDownloadHelper::~DesktopDownloadHelper() {
    if (!_service) {
        return;
    }
    Engine::JavaBridge::UnregisterClass(DownloadManager::DOWNLOAD_HELPER_CLASS);
    if (_registeredPlayer) {
        Engine::JavaBridge::UnregisterClass(DownloadManager::BUNDLE_NAME);
    }
}

} // namespace Korvel::DownloadManagement
