#pragma once

#include "downloads/DownloadRecordStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Korvel::DownloadManagement {

// The desktop stand-in for the system's download service behind the Android helper class: it
// really fetches files over HTTP(S) with libcurl, on one worker thread that drives up to
// MAX_ACTIVE_TRANSFERS transfers at once. Every public call is made from the main thread,
// returns at once and never waits for the network.
//
// Files land in FileDirectory("videos") under the base folder, first as "<name>.<id>.part",
// renamed into place once the body is complete (and matches Content-Length when the server
// sent one). The records (id, URL, file name, bytes done, total) live in
// "<base>/downloads.json"; a new service on the same base folder knows the ids of earlier
// runs, never hands them out again, and resumes unfinished transfers on its own with an HTTP
// Range request from the bytes of the partial file.
//
// A failed attempt (HTTP status >= 400, no connection, a truncated or stalled body) logs one
// warning naming the id, the URL and the reason, and is retried after RetryBaseDelay, doubling
// per consecutive failure up to RetryMaxDelay; an attempt that got further than any before it
// starts the doubling again. While Wi-Fi is off, transfers are paused (in-flight ones are
// aborted, keeping their bytes) and resume when it comes back, as a service configured for
// Wi-Fi only would. Log lines are written from the main thread only, in the next public call.
// An unreadable records file is kept aside under a new name and reported at construction.
class DownloadService {
public:
    static constexpr int MAX_ACTIVE_TRANSFERS = 4;
    static constexpr const char* DOWNLOAD_FOLDER = "videos";

    struct Options {
        double RetryBaseDelay = 1.0; // seconds before the first retry
        double RetryMaxDelay = 60.0; // seconds, cap of the doubling delay
    };

    // aBaseFolder: the app's persistent data folder; it and the download folder are created.
    // Restored, unfinished transfers start at once (Wi-Fi permitting).
    explicit DownloadService(const std::filesystem::path& aBaseFolder);
    DownloadService(const std::filesystem::path& aBaseFolder, Options aOptions);
    // Aborts transfers in flight, keeping partial files and records for the next run.
    ~DownloadService();
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // Cheap and repeatable; only writes pending log lines.
    void Init();
    // Absolute path of "<base>/<aFolderName>", no trailing separator. Transfers are only ever
    // written to FileDirectory(DOWNLOAD_FOLDER).
    std::string FileDirectory(const std::string& aFolderName) const;
    // Starts fetching aUrl (http or https; other schemes fail every attempt) to aDestination
    // and returns its id, 0 or more, never used before; the record is on disk on return.
    // aDestination is "file://<download folder>/<name>", "<download folder>/<name>" or a bare
    // "<name>"; a name that is empty, contains "/", "\" or "..", or a path outside the download
    // folder is refused with a warning: the id is still fresh but names no transfer, so its
    // progress stays 0.
    std::int64_t StartManagedDownload(const std::string& aUrl, const std::string& aDestination,
                                      const std::string& aDescription);
    // Fraction of the bytes received, [0, 1]: exactly 1.0 only when the complete file is at
    // its destination (0 again if that file has been removed since); 0 for an unknown id
    // (including -1 and refused destinations) and while the server has not sent the length;
    // below 1.0, never rounded up, for a transfer not yet renamed into place.
    double GetDownloadProgress(std::int64_t aId);
    // The Wi-Fi switch: on by default; the command line and tests set it.
    bool IsConnectedToWifi();
    void SetWifiConnected(bool aConnected);

    // Writes the log lines the worker has queued; the other calls do this too.
    void Poll();

private:
    struct Transfer;

    void WorkerLoop();
    // Starts what is due; returns when the next delayed retry is due (0: none waiting).
    double StartDueTransfers(std::vector<std::unique_ptr<Transfer>>& aActive);
    std::unique_ptr<Transfer> BeginTransfer(const DownloadRecord& aRecord);
    void FinishTransfer(Transfer& aTransfer, int aCurlResult);
    void Complete(Transfer& aTransfer);
    void AbortTransfer(Transfer& aTransfer);
    void RecordFailure(const Transfer& aTransfer, const std::string& aReason);
    void ReportBytes(const Transfer& aTransfer);
    void SaveLocked();
    void Wake();

    std::filesystem::path _baseFolder;
    std::filesystem::path _downloadFolder;
    Options _options;
    DownloadRecordStore _store;

    std::mutex _mutex; // guards the fields from here to _schedules
    DownloadRecordStore::Records _records;
    std::int64_t _nextId = 0;
    std::vector<std::string> _pendingWarnings;
    bool _wifiConnected = true;
    bool _stopping = false;

    struct Schedule {
        int Failures = 0;
        std::int64_t BestBytes = 0;
        double NotBefore = 0; // seconds on the worker's steady clock
        bool Running = false;
    };
    std::map<std::int64_t, Schedule> _schedules;

    void* _multi = nullptr; // CURLM*, owned by the worker but woken from any thread
    std::thread _thread;
};

} // namespace Korvel::DownloadManagement
