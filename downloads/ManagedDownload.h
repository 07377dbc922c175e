#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::DownloadManagement {

class ManagedDownload;
using ManagedDownloadDelegate = std::function<void(ManagedDownload&)>;

// The queue's record of one downloadable: where it comes from and goes to, and the download
// service's id for its transfer (-1 until it has been handed to the service). Always made with
// std::make_shared: the queue moves records between its lists through shared_from_this().
class ManagedDownload : public std::enable_shared_from_this<ManagedDownload> {
public:
    std::vector<ManagedDownloadDelegate> DownloadProgressUpdateEvent; // progress changed
    std::vector<ManagedDownloadDelegate> DownloadFinishedEvent;       // progress reached 1

    // aDestination: "file://" + absolute path of the target file.
    ManagedDownload(std::string aId, std::string aSource, std::string aDestination,
                    std::string aDescription, std::int64_t aPriority, std::int64_t aDownloadId,
                    bool aStartProgressPollingImmediate);

    const std::string& Id() const { return _id; }
    const std::string& Source() const { return _source; }
    const std::string& Destination() const { return _destination; }
    const std::string& Description() const { return _description; }
    double Progress() const { return _progress; } // [0, 1], last reported by the service

    std::int64_t DownloadId() const { return _downloadId; }
    void SetDownloadId(std::int64_t aDownloadId) { _downloadId = aDownloadId; }
    std::int64_t Priority() const { return _priority; }
    bool IsQueued() const { return _queued; }
    void SetIsQueued(bool aQueued) { _queued = aQueued; }
    bool PollProgress() const { return _pollProgress; }
    void SetPollProgress(bool aPoll) { _pollProgress = aPoll; }
    bool isDone() const { return _progress == 1.0; }
    bool IsActive() const { return _pollProgress; }

    // Asks the service, stores the answer and returns it; invokes nothing.
    double GetProgress();
    // One polling step: asks the service; a changed value invokes DownloadProgressUpdateEvent;
    // exactly 1.0 ends polling and invokes DownloadFinishedEvent.
    void CheckDownloadProgress();
    void CancelProgressPolling() { _pollProgress = false; }

    // Members id, source, destination, priority, description, downloadId, in this order.
    nlohmann::ordered_json ToJSON() const;
    // Reads a record object of the stored form (member order free); nullptr with aProblem
    // when a member is missing or of the wrong type, the record with aProblem set when it
    // carries members of no record (they are dropped).
    static std::shared_ptr<ManagedDownload> CreateFromJSON(const nlohmann::json& aJsonObject,
                                                           std::string& aProblem);

private:
    static void Invoke(const std::vector<ManagedDownloadDelegate>& aEvent,
                       ManagedDownload& aRecord);

    std::string _id;
    std::int64_t _downloadId;
    std::int64_t _priority;
    std::string _source;
    std::string _destination;
    std::string _description;
    double _progress = 0.0;
    bool _queued = false;
    bool _pollProgress = false;
};

} // namespace Korvel::DownloadManagement
