#include "downloads/DownloadService.h"

#include "engine/Log.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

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

bool IsSafeFileName(const std::string& aName) {
    return !aName.empty() && aName != "." && aName.find('/') == std::string::npos &&
           aName.find('\\') == std::string::npos && aName.find("..") == std::string::npos &&
           aName.find('\0') == std::string::npos;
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
    int File = -1;
    std::filesystem::path PartPath;
    std::filesystem::path FinalPath;
    std::int64_t Offset = 0;   // bytes the file had when the request went out
    std::int64_t Received = 0; // bytes of the file so far, buffered ones included
    std::int64_t TotalBytes = -1;
    bool HeadRead = false;
    std::vector<char> Buffer;
    std::size_t Buffered = 0;
    std::string WriteError;
    char CurlError[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // Owns the easy handle and the descriptor: a copy would release them twice.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (Easy) {
            curl_easy_cleanup(Easy);
        }
        if (File >= 0) {
            close(File);
        }
    }

    bool WriteAll(const char* aData, std::size_t aSize) {
        while (aSize > 0) {
            ssize_t written = write(File, aData, aSize);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                WriteError = "cannot write " + PartPath.string() + ": " + ErrnoText();
                return false;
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

    // A server that ignores the Range header sends the whole body again: start the file over.
    bool ReadHead() {
        HeadRead = true;
        long status = 0;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
        if (Offset > 0 && status == 200) {
            if (ftruncate(File, 0) != 0 || lseek(File, 0, SEEK_SET) != 0) {
                WriteError = "cannot restart " + PartPath.string() + ": " + ErrnoText();
                return false;
            }
            Offset = 0;
            Received = 0;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        TotalBytes = length >= 0 ? Offset + length : -1;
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
    auto loadWarning = _store.Load(_records, _nextId);
    if (!loadWarning.empty()) {
        Engine::Log::Warning("download service: " + loadWarning);
    }
    for (const auto& [id, record] : _records) {
        if (!record.Done) {
            _schedules[id] = Schedule{};
        }
    }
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
    const bool safe = IsSafeFileName(name);
    std::int64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        id = _nextId++;
        if (safe) {
            _records[id] = DownloadRecord{id, aUrl, name, aDescription, 0, -1, false};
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
    return std::min(fraction, std::nextafter(1.0, 0.0));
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
    if (aRecord.TotalBytes >= 0 && size > aRecord.TotalBytes) {
        if (ftruncate(transfer->File, 0) != 0 || lseek(transfer->File, 0, SEEK_SET) != 0) {
            RecordFailure(*transfer,
                          "cannot restart " + transfer->PartPath.string() + ": " + ErrnoText());
            return nullptr;
        }
        size = 0;
    }
    transfer->Offset = size;
    transfer->Received = size;
    transfer->TotalBytes = aRecord.TotalBytes;
    if (aRecord.TotalBytes > 0 && size == aRecord.TotalBytes) {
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
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, STALL_SECONDS);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, CURL_RECEIVE_BUFFER_BYTES);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->CurlError);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (size > 0) {
        // A plain Range header rather than curl's resume option, which refuses a 200 reply;
        // ReadHead starts the file over then.
        curl_easy_setopt(easy, CURLOPT_RANGE, (std::to_string(size) + "-").c_str());
    }
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    return transfer;
}

void DownloadService::FinishTransfer(Transfer& aTransfer, int aCurlResult) {
    auto result = static_cast<CURLcode>(aCurlResult);
    if (!aTransfer.Flush() && result == CURLE_OK) {
        result = CURLE_WRITE_ERROR;
    }
    if (result == CURLE_OK && !aTransfer.HeadRead && !aTransfer.ReadHead()) {
        result = CURLE_WRITE_ERROR;
    }
    long status = 0;
    curl_easy_getinfo(aTransfer.Easy, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_HTTP_RETURNED_ERROR && status == 416) {
        // The partial file does not fit the server's file any more: fetch it whole.
        if (ftruncate(aTransfer.File, 0) == 0) {
            aTransfer.Received = 0;
        }
        RecordFailure(aTransfer, "HTTP 416 (range not satisfiable); starting over");
    } else if (result == CURLE_HTTP_RETURNED_ERROR) {
        RecordFailure(aTransfer, "HTTP " + std::to_string(status));
    } else if (result == CURLE_WRITE_ERROR && !aTransfer.WriteError.empty()) {
        RecordFailure(aTransfer, aTransfer.WriteError);
    } else if (result != CURLE_OK) {
        RecordFailure(aTransfer,
                      aTransfer.CurlError[0] ? aTransfer.CurlError : curl_easy_strerror(result));
    } else if (aTransfer.TotalBytes >= 0 && aTransfer.Received != aTransfer.TotalBytes) {
        RecordFailure(aTransfer, "truncated body: " + std::to_string(aTransfer.Received) + " of " +
                                     std::to_string(aTransfer.TotalBytes) + " bytes");
    } else {
        aTransfer.TotalBytes = aTransfer.Received;
        Complete(aTransfer);
    }
}

void DownloadService::Complete(Transfer& aTransfer) {
    close(aTransfer.File);
    aTransfer.File = -1;
    std::error_code error;
    std::filesystem::rename(aTransfer.PartPath, aTransfer.FinalPath, error);
    if (error) {
        RecordFailure(aTransfer, "cannot move " + aTransfer.PartPath.string() + " to " +
                                     aTransfer.FinalPath.string() + ": " + error.message());
        return;
    }
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.Received;
    record.Done = true;
    _schedules.erase(aTransfer.Id);
    SaveLocked();
}

void DownloadService::AbortTransfer(Transfer& aTransfer) {
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), aTransfer.Easy);
    aTransfer.Flush();
    std::lock_guard lock(_mutex);
    _records.at(aTransfer.Id).BytesDone = aTransfer.Received;
    _schedules.at(aTransfer.Id).Running = false;
    SaveLocked();
}

void DownloadService::RecordFailure(const Transfer& aTransfer, const std::string& aReason) {
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    auto& schedule = _schedules.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = aTransfer.TotalBytes;
    if (aTransfer.Received > schedule.BestBytes) {
        schedule.BestBytes = aTransfer.Received;
        schedule.Failures = 0;
    }
    ++schedule.Failures;
    double delay = std::min(_options.RetryBaseDelay * std::exp2(schedule.Failures - 1),
                            _options.RetryMaxDelay);
    schedule.NotBefore = Now() + delay;
    schedule.Running = false;
    _pendingWarnings.push_back("download " + std::to_string(record.Id) + " of " + record.Url +
                               " failed: " + aReason + "; retrying in " + FormatSeconds(delay) +
                               " s");
    SaveLocked();
}

} // namespace Korvel::DownloadManagement
