#pragma once

#include "downloads/DownloadRecordStore.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Korvel::DownloadManagement {

// The desktop stand-in for the system's download service behind the Android helper class: it
// really fetches files over HTTP(S) with libcurl, on one worker thread that drives up to
// Options::MaxActiveTransfers transfers at once. Every public call is made from the main thread,
// returns at once and never waits for the network.
//
// Files land in FileDirectory("videos") under the base folder, first as "<name>.<id>.part",
// renamed into place once the body is known to be whole: it matches the Content-Length, or it
// ended with its last chunk, or (no length at all) a "Range: bytes=END-" request got 416 for
// exactly that size, or two full replies ended at the same byte. Neither the part file nor the
// folder is written through a symbolic link: a download folder that is a link is refused
// (FolderProblem), a part file that is a link fails its transfer. The records (id, URL, file
// name, bytes done, total, validators, last failure) live in "<base>/downloads.json" and its
// journal (DownloadRecordStore); a new
// service on the same base folder resumes unfinished transfers on its own with an HTTP Range
// request from the bytes of the partial file, with If-Range and the strong validator (a strong
// ETag, else Last-Modified; weak ETags never) of the first reply. A finished record is stored
// before its part file is renamed; a service that finds such a part file completes the rename.
// Files are not flushed to the device one by one (that would cost more than the transfer of a
// small file): a finished file counts only at its whole size, and one that a power loss cut
// short is fetched again at the next start.
//
// Ids are never handed out twice: the next id is above every id of the records file, of the
// records files kept aside, of the partial files on disk and of the owner's transfers.
//
// What a resume gets back is checked: a 200 starts the file over, unless its type or size
// contradicts what the partial file and the validator say (a captive portal's page): that is a
// failed attempt, the partial file kept. A 206 must start at the requested byte (or at 0, then
// it is taken as the whole file) and carry the known total and ETag (weak ones compared
// weakly), otherwise the partial file is dropped and the next attempt starts from byte 0. A 416
// whose "bytes */SIZE" equals the partial file's size means the file is complete. A reply of
// type text/html for a file whose name does not end in .html or .htm is refused likewise.
//
// A failed attempt (HTTP status >= 400, no connection, a truncated or stalled body, more than
// MAX_REDIRECTS redirects) logs one warning naming the id, the URL and the reason, and is
// retried after RetryBaseDelay, doubling per consecutive failure up to RetryMaxDelay; an
// attempt that got further than any before it starts the doubling again. While Wi-Fi is off,
// transfers are paused (in-flight ones are aborted, keeping their bytes) and resume when it
// comes back, as a service configured for Wi-Fi only would. Log lines are written from the main
// thread only, in the next public call. An unreadable records file is kept aside under a new
// name and reported at construction.
class DownloadService {
public:
    static constexpr long MAX_REDIRECTS = 10;
    static constexpr const char* DOWNLOAD_FOLDER = "videos";

    // One transfer as the owner of the ids (the download queue) remembers it.
    struct OwnedTransfer {
        std::string Url;
        std::string FileName;
        std::string Description;
    };

    struct Options {
        double RetryBaseDelay = 1.0; // seconds before the first retry
        double RetryMaxDelay = 60.0; // seconds, cap of the doubling delay
        // The transfers the owner still holds, by id. One the records file lacks is rebuilt
        // from it; an unfinished one whose URL it gives otherwise starts over from its URL; an
        // unfinished one of ours it lacks is an orphan: paused, adopted by the next request
        // for the same file name, else removed by CancelOrphans. Without it every transfer
        // counts as owned.
        std::optional<std::map<std::int64_t, OwnedTransfer>> Owner = std::nullopt;
        int MaxActiveTransfers = 4;
        // False for an owner that reports failures itself (FailureOf): no warning per attempt.
        bool LogFailures = true;
    };

    // Why a transfer is failing, while it is.
    struct Failure {
        std::string Reason; // "HTTP 404", "Could not resolve host: ..."
        double RetryIn = 0; // seconds until the next attempt
        // Retrying will not help: a 4xx other than 408/429, a bad URL, a certificate that is
        // not trusted, a redirect loop, a part file that is a link or whose name is too long.
        bool Permanent = false;
        // The server said it is busy (408, 429, 503): it recovers by itself.
        bool Busy = false;
        int Attempts = 0; // consecutive failed attempts
    };

    // aBaseFolder: the app's persistent data folder; it and the download folder are created.
    // Restored, unfinished transfers start at once (Wi-Fi permitting).
    explicit DownloadService(const std::filesystem::path& aBaseFolder);
    DownloadService(const std::filesystem::path& aBaseFolder, Options aOptions);
    // Aborts transfers in flight, keeping partial files and records for the next run.
    ~DownloadService();
    DownloadService(const DownloadService&) = delete;
    DownloadService& operator=(const DownloadService&) = delete;

    // Why the download folder cannot be used (it is a symbolic link), empty when it can; while
    // it is not empty nothing is fetched.
    const std::string& FolderProblem() const { return _folderProblem; }
    // Cheap and repeatable; only writes pending log lines.
    void Init();
    // Absolute path of "<base>/<aFolderName>", no trailing separator. Transfers are only ever
    // written to FileDirectory(DOWNLOAD_FOLDER).
    std::string FileDirectory(const std::string& aFolderName) const;
    // Starts fetching aUrl (http or https; other schemes fail every attempt, for good) to
    // aDestination and returns its id, 0 or more, never used before, unless an orphan of an
    // earlier run has the same file name: that one is adopted and its id returned. The record
    // is on disk on return. aDestination is "file://<download folder>/<name>", "<download
    // folder>/<name>" or a bare "<name>"; a name that is not plain (IsPlainFileName) or a path
    // outside the download folder is refused with a warning: the id is still fresh but names
    // no transfer, so its progress stays 0.
    std::int64_t StartManagedDownload(const std::string& aUrl, const std::string& aDestination,
                                      const std::string& aDescription);
    // Fraction of the bytes received, [0, 1]: exactly 1.0 only when the complete file is at
    // its destination (0 again if that file has been removed since, see IsMissing); 0 for an
    // unknown id (including -1 and refused destinations) and while the server has not sent the
    // length; below 1.0, never rounded up, for a transfer not yet renamed into place.
    double GetDownloadProgress(std::int64_t aId);
    // The Wi-Fi switch: on by default; the command line and tests set it.
    bool IsConnectedToWifi();
    void SetWifiConnected(bool aConnected);

    // Writes the log lines the worker has queued; the other calls do this too.
    void Poll();

    // True for a finished transfer whose file has been removed from the download folder.
    bool IsMissing(std::int64_t aId);
    // The failure of a transfer that is failing now; none for a good or unknown one.
    std::optional<Failure> FailureOf(std::int64_t aId);
    // Counts finishes and failures; waits up to aSeconds for it to pass aSeen, returns it.
    std::uint64_t WaitForChange(std::uint64_t aSeen, double aSeconds);
    // Removes the orphans of aFileNames not adopted so far, with their partial files, and says
    // so in one line (with the number adopted); later orphans are not looked for again. Other
    // orphans (transfers of another list on the same folder) stay paused, with their bytes.
    void CancelOrphans(const std::set<std::string>& aFileNames);

private:
    struct Transfer;

    void WorkerLoop();
    // Starts what is due; returns when the next delayed retry is due (0: none waiting).
    double StartDueTransfers(std::vector<std::unique_ptr<Transfer>>& aActive);
    std::unique_ptr<Transfer> BeginTransfer(const DownloadRecord& aRecord);
    void FinishTransfer(Transfer& aTransfer, int aCurlResult);
    // A body without a length ended: asks again from its end before calling it whole.
    void CheckEnd(Transfer& aTransfer);
    // At start: completes the renames a crash interrupted, and sets a finished file that is no
    // longer whole (a power loss) to be fetched again.
    void CheckFinishedFiles();
    void StartOverFrom(DownloadRecord& aRecord, const std::string& aUrl);
    // True when the record's file is at its name with the size the server told.
    bool IsInPlace(const DownloadRecord& aRecord) const;
    void Complete(Transfer& aTransfer);
    void AbortTransfer(Transfer& aTransfer);
    void RecordFailure(const Transfer& aTransfer, const std::string& aReason,
                       bool aPermanent = false, bool aBusy = false);
    void ReportBytes(const Transfer& aTransfer);
    void ReportHead(const Transfer& aTransfer);
    void RestoreRecords(const Options& aOptions);
    std::int64_t PartFilesNextId() const;
    void SaveLocked();                 // every record
    void SaveLocked(std::int64_t aId); // the change of one record
    void SignalChangeLocked();
    void Wake();

    std::filesystem::path _baseFolder;
    std::filesystem::path _downloadFolder;
    std::string _folderProblem;
    bool _restoredChanges = false; // restored records changed before the first save
    Options _options;
    DownloadRecordStore _store;

    std::mutex _mutex; // guards the fields from here to _schedules
    DownloadRecordStore::Records _records;
    std::int64_t _nextId = 0;
    std::vector<std::string> _pendingWarnings;
    std::set<std::int64_t> _orphans;
    int _adopted = 0;
    std::uint64_t _changes = 0;
    std::condition_variable _changed;
    bool _wifiConnected = true;
    bool _stopping = false;

    struct Schedule {
        std::int64_t BestBytes = 0;
        bool Busy = false;    // the last failure was the server saying it is busy
        double NotBefore = 0; // seconds on the worker's steady clock
        bool Running = false;
    };
    std::map<std::int64_t, Schedule> _schedules;

    void* _multi = nullptr; // CURLM*, owned by the worker but woken from any thread
    std::thread _thread;
};

} // namespace Korvel::DownloadManagement
