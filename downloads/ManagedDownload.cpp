/*
 * Keeps one transfer's state and turns progress readings from the DownloadManager singleton into
 * events. A polling step compares the new reading with the stored one, stores it, then calls the
 * handlers, so they see the current value through the record. Only the identifying members go to
 * JSON and back; progress, queue state and polling state start afresh in a restored record.
 */
#include "downloads/ManagedDownload.h"

#include "downloads/DownloadManager.h"

#include <algorithm>

namespace Korvel::DownloadManagement {

ManagedDownload::ManagedDownload(std::string aId, std::string aSource, std::string aDestination,
                                 std::string aDescription, std::int64_t aPriority,
                                 std::int64_t aDownloadId, bool aStartProgressPollingImmediate)
    : _id(std::move(aId)), _downloadId(aDownloadId), _priority(aPriority),
      _source(std::move(aSource)), _destination(std::move(aDestination)),
      _description(std::move(aDescription)), _pollProgress(aStartProgressPollingImmediate) {}

// Stores the reading silently, so a later CheckDownloadProgress that gets the same value reports
// no update.
double ManagedDownload::GetProgress() {
    _progress = DownloadManager::GetSingleton().GetProgress(*this);
    return _progress;
}

void ManagedDownload::CheckDownloadProgress() {
    const double progress = DownloadManager::GetSingleton().GetProgress(*this);
    // Exact comparison: 0.40 followed by 0.40 is silent, while 0.40 followed by 1.0 invokes the
    // update handlers and then the finished handlers.
    if (progress != _progress) {
        _progress = progress;
        Invoke(DownloadProgressUpdateEvent, *this);
    }
    // Tested apart from the change, so a 1.0 already stored by GetProgress still finishes the
    // download. Polling goes off before the handlers run, so they see IsActive() as false.
    if (progress == 1.0) {
        SetPollProgress(false);
        Invoke(DownloadFinishedEvent, *this);
    }
}

void ManagedDownload::Invoke(const std::vector<ManagedDownloadDelegate>& aEvent,
                             ManagedDownload& aRecord) {
    // A handler may subscribe more handlers; those wait for the next invocation.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    const std::vector<ManagedDownloadDelegate> handlers = aEvent;
    for (const auto& handler : handlers) {
        handler(aRecord);
    }
}

// ordered_json keeps the insertion order below; plain json would sort the members by name.
nlohmann::ordered_json ManagedDownload::ToJSON() const {
    nlohmann::ordered_json record;
    record["id"] = _id;
    record["source"] = _source;
    record["destination"] = _destination;
    record["priority"] = _priority;
    record["description"] = _description;
    record["downloadId"] = _downloadId;
    return record;
}

// Checks everything before building the record. aProblem is not cleared here, so it must come in
// empty if the caller uses it to detect dropped members.
std::shared_ptr<ManagedDownload> ManagedDownload::CreateFromJSON(const nlohmann::json& aJsonObject,
                                                                 std::string& aProblem) {
    if (!aJsonObject.is_object()) {
        aProblem = "not a record object but " + std::string(aJsonObject.type_name());
        return nullptr;
    }
    static const std::vector<std::string> kStrings = {"id", "source", "destination", "description"};
    static const std::vector<std::string> kIntegers = {"priority", "downloadId"};
    for (const auto& key : kStrings) {
        // contains() has to come first, because operator[] on a const object requires the key to
        // exist.
        if (!aJsonObject.contains(key) || !aJsonObject[key].is_string()) {
            aProblem = "member \"" + key + "\" is missing or not a string";
            return nullptr;
        }
    }
    for (const auto& key : kIntegers) {
        // is_number_integer() also accepts unsigned values, so 9223372036854775808 would pass it
        // and then wrap to a negative number when read as int64.
        if (!aJsonObject.contains(key) || !aJsonObject[key].is_number_integer() ||
            (aJsonObject[key].is_number_unsigned() &&
             aJsonObject[key].get<std::uint64_t>() > INT64_MAX)) {
            aProblem = "member \"" + key + "\" is missing or not a 64-bit integer";
            return nullptr;
        }
    }
    const auto downloadId = aJsonObject["downloadId"].get<std::int64_t>();
    if (downloadId < -1) {
        aProblem = "member \"downloadId\" is " + std::to_string(downloadId) + ", below -1";
        return nullptr;
    }
    for (const auto& [key, value] : aJsonObject.items()) {
        // Not fatal: the loop goes on, and with several unknown members aProblem names the last
        // one visited.
        if (std::find(kStrings.begin(), kStrings.end(), key) == kStrings.end() &&
            std::find(kIntegers.begin(), kIntegers.end(), key) == kIntegers.end()) {
            aProblem = "member \"" + key + "\" is not part of a record and is dropped";
        }
    }
    // Polling starts off, even for a record that already has a service id.
    return std::make_shared<ManagedDownload>(
        aJsonObject["id"].get<std::string>(), aJsonObject["source"].get<std::string>(),
        aJsonObject["destination"].get<std::string>(),
        aJsonObject["description"].get<std::string>(), aJsonObject["priority"].get<std::int64_t>(),
        downloadId, false);
}

} // namespace Korvel::DownloadManagement
