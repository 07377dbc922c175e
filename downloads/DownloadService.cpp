#include "downloads/DownloadService.h"

#include "downloads/PlainFileName.h"
#include "engine/core/Log.h"
#include "engine/platform/TextFile.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace Korvel::DownloadManagement {

namespace {

// Big enough that the body reaches the disk in few large writes.
constexpr std::size_t WRITE_BUFFER_BYTES = 4 << 20;
constexpr long CURL_RECEIVE_BUFFER_BYTES = CURL_MAX_READ_SIZE;
constexpr long CONNECT_TIMEOUT_SECONDS = 15;
// A body that delivers nothing for this long counts as a failed attempt.
constexpr long STALL_SECONDS = 30;
constexpr int IDLE_POLL_MILLISECONDS = 1000;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ErrnoText() {
    return std::strerror(errno);
}

std::int64_t EpochSeconds() {
    return std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
}

std::int64_t NextIdAfter(std::int64_t aId) {
    return aId >= 0 && aId <= DownloadRecordStore::MAX_ID ? aId + 1 : 0;
}

// Digits of aText from aStart up to aEnd as a non-negative number, -1 when they are not one.
std::int64_t ParseCount(const std::string& aText, std::size_t aStart, std::size_t aEnd) {
    std::int64_t value = -1;
    if (aStart >= aEnd || aEnd > aText.size()) {
        return -1;
    }
    auto [end, error] = std::from_chars(aText.data() + aStart, aText.data() + aEnd, value);
    return error == std::errc() && end == aText.data() + aEnd && value >= 0 ? value : -1;
}

struct ContentRange {
    std::int64_t Start = -1; // -1 for "bytes */TOTAL"
    std::int64_t Total = -1; // -1 for "/*"
};

// "bytes START-END/TOTAL" or "bytes */TOTAL"; none when it is neither.
std::optional<ContentRange> ParseContentRange(const std::string& aValue) {
    const std::string unit = "bytes ";
    const auto slash = aValue.find('/');
    if (!aValue.starts_with(unit) || slash == std::string::npos) {
        return std::nullopt;
    }
    ContentRange range;
    const std::string total = aValue.substr(slash + 1);
    if (total != "*" && (range.Total = ParseCount(aValue, slash + 1, aValue.size())) < 0) {
        return std::nullopt;
    }
    if (aValue.compare(unit.size(), slash - unit.size(), "*") == 0) {
        return range;
    }
    const auto dash = aValue.find('-', unit.size());
    if (dash == std::string::npos || dash > slash ||
        (range.Start = ParseCount(aValue, unit.size(), dash)) < 0) {
        return std::nullopt;
    }
    return range;
}

// A 4xx other than 408 (timeout) and 429 (too many requests) will not change by retrying.
bool IsPermanentStatus(long aStatus) {
    return aStatus >= 400 && aStatus < 500 && aStatus != 408 && aStatus != 429;
}

std::string FormatSeconds(double aSeconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", aSeconds);
    return text;
}

} // namespace

// One attempt at one record, owned by the worker thread from start to finish.
struct DownloadService::Transfer {
    DownloadService* Service = nullptr;
    std::int64_t Id = -1;
    CURL* Easy = nullptr;
    curl_slist* RequestHeaders = nullptr;
    int File = -1;
    std::filesystem::path PartPath;
    std::filesystem::path FinalPath;
    std::int64_t Offset = 0;   // bytes the file had when the request went out
    std::int64_t Received = 0; // bytes of the file so far, buffered ones included
    std::int64_t TotalBytes = -1;
    std::string KnownValidator; // of the bytes the file had when the request went out
    std::string Validator;      // of the reply
    std::string ContentRangeHeader;
    std::string ETagHeader;
    std::string LastModifiedHeader;
    bool HeadRead = false;
    bool AlreadyWhole = false; // a 416 showed that the partial file is the whole file
    bool StartedOver = false;  // the partial file was dropped: the next attempt is from 0
    std::string FailReason;    // set when the reply or the disk ended the attempt
    bool PermanentFailure = false;
    std::vector<char> Buffer;
    std::size_t Buffered = 0;
    char CurlError[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // Owns the easy handle and the descriptor: a copy would release them twice.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (Easy) {
            curl_easy_cleanup(Easy);
        }
        curl_slist_free_all(RequestHeaders);
        if (File >= 0) {
            close(File);
        }
    }

    bool Fail(std::string aReason, bool aPermanent = false) {
        FailReason = std::move(aReason);
        PermanentFailure = aPermanent;
        return false;
    }

    bool WriteAll(const char* aData, std::size_t aSize) {
        while (aSize > 0) {
            ssize_t written = write(File, aData, aSize);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return Fail("cannot write " + PartPath.string() + ": " + ErrnoText());
            }
            aData += written;
            aSize -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool Flush() {
        bool ok = WriteAll(Buffer.data(), Buffered);
        Buffered = 0;
        return ok;
    }

    bool Truncate() {
        if (ftruncate(File, 0) != 0 || lseek(File, 0, SEEK_SET) != 0) {
            return Fail("cannot restart " + PartPath.string() + ": " + ErrnoText());
        }
        Offset = 0;
        Received = 0;
        return true;
    }

    // Drops the partial file so that the next attempt fetches the file whole.
    bool StartOver(const std::string& aReason) {
        if (Truncate()) {
            StartedOver = true;
            Fail(aReason + "; starting over from byte 0");
        }
        return false;
    }

    static std::size_t OnHeader(char* aData, std::size_t aSize, std::size_t aCount, void* aUser) {
        auto& transfer = *static_cast<Transfer*>(aUser);
        std::string line(aData, aSize * aCount);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line.starts_with("HTTP/")) {
            // A new reply (after a redirect or a 100): forget the headers of the last one.
            transfer.ContentRangeHeader.clear();
            transfer.ETagHeader.clear();
            transfer.LastModifiedHeader.clear();
        }
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (name == "content-range") {
                transfer.ContentRangeHeader = value;
            } else if (name == "etag") {
                transfer.ETagHeader = value;
            } else if (name == "last-modified") {
                transfer.LastModifiedHeader = value;
            }
        }
        return aSize * aCount;
    }

    // A weak ETag cannot be used with If-Range; Last-Modified stands in then.
    std::string ReplyValidator() const {
        if (!ETagHeader.empty() && !ETagHeader.starts_with("W/")) {
            return ETagHeader;
        }
        return LastModifiedHeader;
    }

    // Decides what the reply's body is; false when it must not be written to the file.
    bool ReadHead() {
        HeadRead = true;
        long status = 0;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 416 && Offset > 0) {
            const auto range = ParseContentRange(ContentRangeHeader);
            if (range && range->Start < 0 && range->Total == Offset) {
                AlreadyWhole = true;
                return false;
            }
            return StartOver("HTTP 416 (range not satisfiable)");
        }
        if (status < 200 || status >= 300) {
            return Fail("HTTP " + std::to_string(status), IsPermanentStatus(status));
        }
        Validator = ReplyValidator();
        curl_off_t length = -1;
        curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (status == 206) {
            if (!ReadPartialHead()) {
                return false;
            }
        } else {
            // A full reply, also when the file changed and If-Range turned the range down.
            if (Offset > 0 && !Truncate()) {
                return false;
            }
            TotalBytes = length >= 0 ? length : -1;
        }
        Service->ReportHead(*this);
        return true;
    }

    bool ReadPartialHead() {
        const auto range = ParseContentRange(ContentRangeHeader);
        if (!range || range->Start < 0) {
            return StartOver("HTTP 206 without a usable Content-Range (\"" + ContentRangeHeader +
                             "\")");
        }
        const bool changedValidator =
            !KnownValidator.empty() && !Validator.empty() && Validator != KnownValidator;
        const bool changedSize = range->Total >= 0 && TotalBytes >= 0 && range->Total != TotalBytes;
        if (Offset > 0 && (changedValidator || changedSize)) {
            return StartOver("the file changed on the server");
        }
        if (range->Start != Offset) {
            if (range->Start != 0) {
                return StartOver("HTTP 206 from byte " + std::to_string(range->Start) +
                                 " where byte " + std::to_string(Offset) + " was asked for");
            }
            // The range says the body is the whole file: take it as that.
            if (!Truncate()) {
                return false;
            }
        }
        TotalBytes = range->Total;
        return true;
    }

    static std::size_t OnBody(char* aData, std::size_t aSize, std::size_t aCount, void* aUser) {
        auto& transfer = *static_cast<Transfer*>(aUser);
        return transfer.Append(aData, aSize * aCount) ? aSize * aCount : 0;
    }

    bool Append(const char* aData, std::size_t aSize) {
        if (!HeadRead && !ReadHead()) {
            return false;
        }
        if (Buffered + aSize > Buffer.size() && !Flush()) {
            return false;
        }
        if (aSize >= Buffer.size()) {
            if (!WriteAll(aData, aSize)) {
                return false;
            }
        } else {
            std::memcpy(Buffer.data() + Buffered, aData, aSize);
            Buffered += aSize;
        }
        Received += static_cast<std::int64_t>(aSize);
        Service->ReportBytes(*this);
        return true;
    }
};

DownloadService::DownloadService(const std::filesystem::path& aBaseFolder)
    : DownloadService(aBaseFolder, Options{}) {}

DownloadService::DownloadService(const std::filesystem::path& aBaseFolder, Options aOptions)
    : _baseFolder(std::filesystem::absolute(aBaseFolder).lexically_normal()),
      _downloadFolder(_baseFolder / DOWNLOAD_FOLDER), _options(aOptions),
      _store(_baseFolder / "downloads.json") {
    if (!_baseFolder.has_filename()) {
        _baseFolder = _baseFolder.parent_path();
        _downloadFolder = _baseFolder / DOWNLOAD_FOLDER;
    }
    std::error_code error;
    std::filesystem::create_directories(_downloadFolder, error);
    if (error) {
        Engine::Log::Warning("download service: cannot create " + _downloadFolder.string() + ": " +
                             error.message());
    }
    RestoreRecords(aOptions);
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    _thread = std::thread([this] { WorkerLoop(); });
}

DownloadService::~DownloadService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    Wake();
    _thread.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
    Poll();
}

void DownloadService::RestoreRecords(const Options& aOptions) {
    DownloadRecordStore::Contents contents;
    for (const auto& warning : _store.Load(contents)) {
        Engine::Log::Warning("download service: " + warning);
    }
    _records = std::move(contents.Downloads);
    _nextId = std::max({contents.NextId, _store.AsideNextId(), PartFilesNextId()});
    std::string rebuilt;
    if (aOptions.Owner) {
        for (const auto& [id, owned] : *aOptions.Owner) {
            _nextId = std::max(_nextId, NextIdAfter(id));
            if (_records.contains(id) || id < 0 || id > DownloadRecordStore::MAX_ID ||
                !IsPlainFileName(owned.FileName)) {
                continue;
            }
            DownloadRecord record;
            record.Id = id;
            record.Url = owned.Url;
            record.FileName = owned.FileName;
            record.Description = owned.Description;
            // Only a finished transfer leaves the file under its own name.
            std::error_code error;
            record.Done = std::filesystem::exists(_downloadFolder / owned.FileName, error);
            _records[id] = record;
            rebuilt += (rebuilt.empty() ? "" : ", ") + std::to_string(id);
        }
        for (const auto& [id, record] : _records) {
            if (!record.Done && !aOptions.Owner->contains(id)) {
                _orphans.insert(id);
            }
        }
    }
    if (!rebuilt.empty()) {
        Engine::Log::Warning("download service: the records of transfers " + rebuilt +
                             ", which the download queue still holds, were missing; rebuilt "
                             "from the queue's records");
        SaveLocked();
        Poll();
    }
    for (const auto& [id, record] : _records) {
        if (!record.Done && !_orphans.contains(id)) {
            _schedules[id] = Schedule{};
        }
    }
}

std::int64_t DownloadService::PartFilesNextId() const {
    std::int64_t next = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_downloadFolder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".part";
        if (!name.ends_with(suffix)) {
            continue;
        }
        const auto end = name.size() - suffix.size();
        const auto dot = name.rfind('.', end - 1);
        if (dot != std::string::npos) {
            next = std::max(next, NextIdAfter(ParseCount(name, dot + 1, end)));
        }
    }
    return next;
}

void DownloadService::Init() {
    Poll();
}

std::string DownloadService::FileDirectory(const std::string& aFolderName) const {
    return (_baseFolder / aFolderName).string();
}

std::int64_t DownloadService::StartManagedDownload(const std::string& aUrl,
                                                   const std::string& aDestination,
                                                   const std::string& aDescription) {
    Poll();
    std::string name = aDestination;
    const std::string scheme = "file://";
    if (name.starts_with(scheme)) {
        name.erase(0, scheme.size());
    }
    const std::string folder = _downloadFolder.string() + "/";
    if (name.starts_with(folder)) {
        name.erase(0, folder.size());
    }
    const bool safe = IsPlainFileName(name);
    std::int64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        for (auto orphan : _orphans) {
            auto& record = _records.at(orphan);
            if (safe && record.FileName == name) {
                // A transfer of an earlier run whose id the queue lost: carry on with it.
                _orphans.erase(orphan);
                ++_adopted;
                record.Url = aUrl;
                record.Description = aDescription;
                _schedules[orphan] = Schedule{};
                SaveLocked();
                Wake();
                return orphan;
            }
        }
        id = _nextId++;
        if (safe) {
            auto& record = _records[id];
            record.Id = id;
            record.Url = aUrl;
            record.FileName = name;
            record.Description = aDescription;
            _schedules[id] = Schedule{};
        }
        SaveLocked();
    }
    if (!safe) {
        Engine::Log::Warning("download service: refused download " + std::to_string(id) + " of " +
                             aUrl + ": destination \"" + aDestination +
                             "\" is not a plain file name inside " + _downloadFolder.string());
        return id;
    }
    Wake();
    return id;
}

double DownloadService::GetDownloadProgress(std::int64_t aId) {
    Poll();
    DownloadRecord record;
    {
        std::lock_guard lock(_mutex);
        auto found = _records.find(aId);
        if (found == _records.end()) {
            return 0.0;
        }
        record = found->second;
    }
    if (record.Done) {
        std::error_code error;
        return std::filesystem::exists(_downloadFolder / record.FileName, error) ? 1.0 : 0.0;
    }
    if (record.TotalBytes <= 0) {
        return 0.0;
    }
    double fraction =
        static_cast<double>(record.BytesDone) / static_cast<double>(record.TotalBytes);
    return std::clamp(fraction, 0.0, std::nextafter(1.0, 0.0));
}

std::optional<DownloadService::Failure> DownloadService::FailureOf(std::int64_t aId) {
    Poll();
    std::lock_guard lock(_mutex);
    auto found = _records.find(aId);
    if (found == _records.end() || found->second.Done || found->second.LastError.empty()) {
        return std::nullopt;
    }
    const auto& record = found->second;
    auto schedule = _schedules.find(aId);
    const double retryIn = schedule == _schedules.end() || schedule->second.Running
                               ? 0.0
                               : std::max(0.0, schedule->second.NotBefore - Now());
    return Failure{record.LastError, retryIn, record.PermanentFailure, record.Failures};
}

std::uint64_t DownloadService::WaitForChange(std::uint64_t aSeen, double aSeconds) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::duration<double>(aSeconds),
                      [&] { return _changes != aSeen; });
    return _changes;
}

void DownloadService::CancelOrphans() {
    std::string cancelled;
    int adopted = 0;
    {
        std::lock_guard lock(_mutex);
        for (auto id : _orphans) {
            const auto& record = _records.at(id);
            std::error_code ignored;
            std::filesystem::remove(
                _downloadFolder / (record.FileName + "." + std::to_string(id) + ".part"), ignored);
            cancelled += (cancelled.empty() ? "" : ", ") + std::to_string(id);
            _records.erase(id);
        }
        adopted = std::exchange(_adopted, 0);
        if (!_orphans.empty()) {
            SaveLocked();
        }
        _orphans.clear();
    }
    if (!cancelled.empty() || adopted > 0) {
        Engine::Log::Warning(
            "download service: " + std::to_string(adopted) +
            " transfer(s) the download queue had lost were adopted by their file name" +
            (cancelled.empty() ? std::string()
                               : "; transfer(s) " + cancelled +
                                     ", which no queue record names, are cancelled and their "
                                     "partial files removed"));
    }
    Poll();
}

bool DownloadService::IsConnectedToWifi() {
    Poll();
    std::lock_guard lock(_mutex);
    return _wifiConnected;
}

void DownloadService::SetWifiConnected(bool aConnected) {
    {
        std::lock_guard lock(_mutex);
        if (aConnected && !_wifiConnected) {
            for (auto& [id, schedule] : _schedules) {
                schedule.NotBefore = 0;
            }
        }
        _wifiConnected = aConnected;
    }
    Wake();
}

void DownloadService::Poll() {
    std::vector<std::string> warnings;
    {
        std::lock_guard lock(_mutex);
        warnings.swap(_pendingWarnings);
    }
    for (const auto& warning : warnings) {
        Engine::Log::Warning(warning);
    }
}

void DownloadService::SignalChangeLocked() {
    ++_changes;
    _changed.notify_all();
}

void DownloadService::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void DownloadService::SaveLocked() {
    auto error = _store.Save(_records, _nextId);
    if (!error.empty()) {
        _pendingWarnings.push_back("download service: " + error);
    }
}

void DownloadService::ReportBytes(const Transfer& aTransfer) {
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.TotalBytes;
}

// Stored at once, so that a crash before the end still knows the size and the validator.
void DownloadService::ReportHead(const Transfer& aTransfer) {
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.TotalBytes;
    record.Validator = aTransfer.Validator;
    SaveLocked();
}

void DownloadService::WorkerLoop() {
    auto* multi = static_cast<CURLM*>(_multi);
    std::vector<std::unique_ptr<Transfer>> active;
    while (true) {
        bool wifi = true;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
            wifi = _wifiConnected;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            auto done = std::find_if(active.begin(), active.end(), [&](const auto& transfer) {
                return transfer->Easy == message->easy_handle;
            });
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, (*done)->Easy);
            FinishTransfer(**done, result);
            active.erase(done);
        }
        double nextStart = 0;
        if (wifi) {
            nextStart = StartDueTransfers(active);
        } else {
            for (auto& transfer : active) {
                AbortTransfer(*transfer);
            }
            active.clear();
        }
        int timeout = IDLE_POLL_MILLISECONDS;
        if (nextStart > 0) {
            double wait = (nextStart - Now()) * 1000.0 + 1.0;
            timeout = static_cast<int>(std::clamp(wait, 0.0, double(IDLE_POLL_MILLISECONDS)));
        }
        curl_multi_poll(multi, nullptr, 0, timeout, nullptr);
    }
    for (auto& transfer : active) {
        AbortTransfer(*transfer);
    }
}

double DownloadService::StartDueTransfers(std::vector<std::unique_ptr<Transfer>>& aActive) {
    const double now = Now();
    double nextStart = 0;
    std::vector<DownloadRecord> due;
    {
        std::lock_guard lock(_mutex);
        for (auto& [id, schedule] : _schedules) {
            const auto& record = _records.at(id);
            if (record.Done || schedule.Running) {
                continue;
            }
            if (schedule.NotBefore > now) {
                nextStart =
                    nextStart > 0 ? std::min(nextStart, schedule.NotBefore) : schedule.NotBefore;
                continue;
            }
            if (aActive.size() + due.size() >= MAX_ACTIVE_TRANSFERS) {
                continue;
            }
            schedule.Running = true;
            due.push_back(record);
        }
    }
    for (const auto& record : due) {
        if (auto transfer = BeginTransfer(record)) {
            aActive.push_back(std::move(transfer));
        }
    }
    return nextStart;
}

std::unique_ptr<DownloadService::Transfer>
DownloadService::BeginTransfer(const DownloadRecord& aRecord) {
    auto transfer = std::make_unique<Transfer>();
    transfer->Service = this;
    transfer->Id = aRecord.Id;
    transfer->FinalPath = _downloadFolder / aRecord.FileName;
    transfer->PartPath =
        _downloadFolder / (aRecord.FileName + "." + std::to_string(aRecord.Id) + ".part");
    transfer->File = open(transfer->PartPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    off_t size = transfer->File >= 0 ? lseek(transfer->File, 0, SEEK_END) : -1;
    if (size < 0) {
        RecordFailure(*transfer, "cannot open " + transfer->PartPath.string() + ": " + ErrnoText());
        return nullptr;
    }
    transfer->Offset = size;
    transfer->Received = size;
    transfer->TotalBytes = aRecord.TotalBytes;
    transfer->KnownValidator = aRecord.Validator;
    if (aRecord.TotalBytes >= 0 && size > aRecord.TotalBytes && !transfer->Truncate()) {
        RecordFailure(*transfer, transfer->FailReason);
        return nullptr;
    }
    if (aRecord.TotalBytes > 0 && transfer->Offset == aRecord.TotalBytes) {
        Complete(*transfer);
        return nullptr;
    }
    transfer->Buffer.resize(WRITE_BUFFER_BYTES);
    CURL* easy = curl_easy_init();
    transfer->Easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, aRecord.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, STALL_SECONDS);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, CURL_RECEIVE_BUFFER_BYTES);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->CurlError);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (transfer->Offset > 0) {
        // A plain Range header rather than curl's resume option, which refuses a 200 reply;
        // ReadHead checks what comes back.
        curl_easy_setopt(easy, CURLOPT_RANGE, (std::to_string(transfer->Offset) + "-").c_str());
        if (!aRecord.Validator.empty()) {
            transfer->RequestHeaders = curl_slist_append(
                transfer->RequestHeaders, ("If-Range: " + aRecord.Validator).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->RequestHeaders);
        }
    }
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    return transfer;
}

void DownloadService::FinishTransfer(Transfer& aTransfer, int aCurlResult) {
    auto result = static_cast<CURLcode>(aCurlResult);
    if (!aTransfer.Flush() && result == CURLE_OK) {
        result = CURLE_WRITE_ERROR;
    }
    if (result == CURLE_OK && !aTransfer.HeadRead) {
        aTransfer.ReadHead(); // a reply without a body
    }
    if (aTransfer.AlreadyWhole) {
        aTransfer.TotalBytes = aTransfer.Offset;
        Complete(aTransfer);
    } else if (!aTransfer.FailReason.empty()) {
        RecordFailure(aTransfer, aTransfer.FailReason, aTransfer.PermanentFailure);
    } else if (result != CURLE_OK) {
        const bool badUrl = result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT;
        RecordFailure(aTransfer,
                      aTransfer.CurlError[0] ? aTransfer.CurlError : curl_easy_strerror(result),
                      badUrl);
    } else if (aTransfer.TotalBytes >= 0 && aTransfer.Received != aTransfer.TotalBytes) {
        RecordFailure(aTransfer, "truncated body: " + std::to_string(aTransfer.Received) + " of " +
                                     std::to_string(aTransfer.TotalBytes) + " bytes");
    } else {
        aTransfer.TotalBytes = aTransfer.Received;
        Complete(aTransfer);
    }
}

void DownloadService::Complete(Transfer& aTransfer) {
    // On disk before it is renamed and marked done: a power loss must not leave a short file
    // that the records call whole.
    const bool flushed = fsync(aTransfer.File) == 0;
    const std::string flushError = flushed ? "" : ErrnoText();
    close(aTransfer.File);
    aTransfer.File = -1;
    if (!flushed) {
        RecordFailure(aTransfer, "cannot flush " + aTransfer.PartPath.string() + ": " + flushError);
        return;
    }
    std::error_code error;
    std::filesystem::rename(aTransfer.PartPath, aTransfer.FinalPath, error);
    if (error) {
        RecordFailure(aTransfer, "cannot move " + aTransfer.PartPath.string() + " to " +
                                     aTransfer.FinalPath.string() + ": " + error.message());
        return;
    }
    Engine::FlushFolder(aTransfer.FinalPath.parent_path());
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.Received;
    record.Done = true;
    record.Failures = 0;
    record.LastError.clear();
    record.PermanentFailure = false;
    _schedules.erase(aTransfer.Id);
    SaveLocked();
    SignalChangeLocked();
}

void DownloadService::AbortTransfer(Transfer& aTransfer) {
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), aTransfer.Easy);
    aTransfer.Flush();
    std::lock_guard lock(_mutex);
    _records.at(aTransfer.Id).BytesDone = aTransfer.Received;
    _schedules.at(aTransfer.Id).Running = false;
    SaveLocked();
}

void DownloadService::RecordFailure(const Transfer& aTransfer, const std::string& aReason,
                                    bool aPermanent) {
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    auto& schedule = _schedules.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.StartedOver ? -1 : aTransfer.TotalBytes;
    if (aTransfer.StartedOver) {
        record.Validator.clear();
    }
    if (aTransfer.Received > schedule.BestBytes) {
        schedule.BestBytes = aTransfer.Received;
        record.Failures = 0;
    }
    ++record.Failures;
    double delay =
        std::min(_options.RetryBaseDelay * std::exp2(record.Failures - 1), _options.RetryMaxDelay);
    schedule.NotBefore = Now() + delay;
    schedule.Running = false;
    record.LastError = aReason;
    record.PermanentFailure = aPermanent;
    record.RetryAt = EpochSeconds() + static_cast<std::int64_t>(std::ceil(delay));
    _pendingWarnings.push_back("download " + std::to_string(record.Id) + " of " + record.Url +
                               " failed: " + aReason + "; retrying in " + FormatSeconds(delay) +
                               " s");
    SaveLocked();
    SignalChangeLocked();
}

} // namespace Korvel::DownloadManagement
