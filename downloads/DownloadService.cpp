/*
 * Fetches files over HTTP with libcurl into one folder and carries on with partial ones after a
 * failure or a restart. Callers' methods change the record and schedule maps under _mutex and wake
 * a single worker thread. That thread drives a curl multi handle, starts the transfers that are
 * due and turns each result into a completion, a check of the end or a failure with a growing
 * retry delay. Bytes go to a part file named after the file and the id, renamed once it is whole.
 * Warnings raised on the worker wait in _pendingWarnings until a caller's Poll logs them.
 */
#include "downloads/DownloadService.h"

#include "downloads/PlainFileName.h"
#include "downloads/RedactedUrl.h"
#include "engine/core/Log.h"
#include "engine/platform/TextFile.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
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
// Append doubles the buffer from this size, so six doublings take it from 64 KiB to the 4 MiB
// limit.
constexpr std::size_t FIRST_BUFFER_BYTES = 64 << 10;
// The largest value CURLOPT_BUFFERSIZE takes. These constants are long because curl_easy_setopt
// reads numbers as long from its variable arguments.
constexpr long CURL_RECEIVE_BUFFER_BYTES = CURL_MAX_READ_SIZE;
constexpr long CONNECT_TIMEOUT_SECONDS = 15;
// A body that delivers nothing for this long counts as a failed attempt.
constexpr long STALL_SECONDS = 30;
// Longest sleep of the worker loop when nothing is due sooner; Wake ends it early.
constexpr int IDLE_POLL_MILLISECONDS = 1000;

// Steady time, so that setting the system clock neither shortens nor stretches a retry delay. The
// value means nothing to another run, which is why it goes into Schedule::NotBefore and not into a
// record.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// Wall clock time, for RetryAt, which is stored with the record and must still mean something
// after a restart.
std::int64_t EpochSeconds() {
    return std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
}

// An id outside 0 to MAX_ID gives 0, which never wins the std::max calls that use this: 7 gives 8,
// while the -1 of a failed ParseCount gives 0.
std::int64_t NextIdAfter(std::int64_t aId) {
    return aId >= 0 && aId <= DownloadRecordStore::MAX_ID ? aId + 1 : 0;
}

// Digits of aText from aStart up to aEnd as a non-negative number, -1 when they are not one.
std::int64_t ParseCount(const std::string& aText, std::size_t aStart, std::size_t aEnd) {
    std::int64_t value = -1;
    if (aStart >= aEnd || aEnd > aText.size()) {
        return -1;
    }
    // from_chars stops at the first character that is no digit, so comparing the end refuses
    // "12x". A number too large for 64 bits comes back as an error, and the sign check refuses
    // "-5", which from_chars itself accepts.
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
    // The assignment sits behind the test for "*", so an unknown total keeps its -1 and is no
    // error, while any other text must be a number.
    if (total != "*" && (range.Total = ParseCount(aValue, slash + 1, aValue.size())) < 0) {
        return std::nullopt;
    }
    if (aValue.compare(unit.size(), slash - unit.size(), "*") == 0) {
        return range;
    }
    // The dash has to come before the slash. The number behind it is not looked at: "bytes
    // 100-199/200" gives Start 100 and Total 200.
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

// None of these counts as permanent in IsPermanentStatus. The result travels through BusyServer to
// the failure a caller sees.
bool IsBusyStatus(long aStatus) {
    return aStatus == 408 || aStatus == 429 || aStatus == 503;
}

// Failures of the request itself that the same request will meet again.
bool IsPermanentCurlResult(CURLcode aResult) {
    switch (aResult) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return true;
    // Everything else, such as a lost connection or a timeout, may go better on the next attempt.
    default:
        return false;
    }
}

// The media type of a Content-Type value, lower case, without parameters.
std::string MediaType(const std::string& aValue) {
    // Without a semicolon find gives npos and substr keeps the whole value. "Text/HTML ;
    // charset=utf-8" becomes "text/html": cut at the semicolon, then trimmed, then lowered.
    std::string type = aValue.substr(0, aValue.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) {
        type.pop_back();
    }
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

// Weak comparison of two ETags: the same opaque tag, "W/" or not.
bool SameETag(const std::string& aLeft, const std::string& aRight) {
    auto opaque = [](const std::string& aTag) {
        return aTag.starts_with("W/") ? aTag.substr(2) : aTag;
    };
    // Two empty tags also count as the same, so callers test for emptiness where a missing tag
    // must not decide.
    return opaque(aLeft) == opaque(aRight);
}

// The record of aRecord's transfer as it stands before its first byte, fetching from aUrl.
DownloadRecord FromByteZero(const DownloadRecord& aRecord, const std::string& aUrl) {
    // What is not copied takes the record's defaults, so the sizes, validators and failure count
    // of the old bytes do not carry over to the new ones.
    DownloadRecord fresh;
    fresh.Id = aRecord.Id;
    fresh.Url = aUrl;
    fresh.FileName = aRecord.FileName;
    fresh.Description = aRecord.Description;
    return fresh;
}

// Lets IsTheFile accept a text/html reply when the wanted file is itself a page.
bool IsHtmlName(const std::string& aFileName) {
    std::string name = aFileName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".html") || name.ends_with(".htm");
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
    // Stays null when BeginTransfer ends the attempt before any request is made.
    CURL* Easy = nullptr;
    // curl keeps a pointer to this list and does not copy it, so it has to live as long as the
    // handle.
    curl_slist* RequestHeaders = nullptr;
    // Set back to -1 by whoever closes it early (CheckEnd, Complete), or the destructor would
    // close a number that may by then belong to another file.
    int File = -1;
    std::filesystem::path PartPath;
    std::filesystem::path FinalPath;
    std::int64_t Offset = 0;   // bytes the file had when the request went out
    std::int64_t Received = 0; // bytes of the file so far, buffered ones included
    // Starts as the size the record knows and is replaced by what an accepted reply says; -1 while
    // unknown.
    std::int64_t TotalBytes = -1;
    std::string FileName;
    std::string KnownValidator; // of the bytes the file had when the request went out
    std::string KnownETag;
    std::string KnownContentType;
    // Where an earlier body without a stated length ended, -1 when there is no such end to
    // confirm.
    std::int64_t KnownUnverifiedEnd = -1;
    std::string Validator; // of the reply
    std::string ContentRangeHeader;
    std::string ETagHeader;
    std::string LastModifiedHeader;
    std::string ContentTypeHeader;
    bool Chunked = false;
    bool FullReply = false; // a 200: the body is the file from byte 0
    // Makes ReadHead run once per attempt, from the first body bytes or, for a reply without a
    // body, from FinishTransfer.
    bool HeadRead = false;
    bool AlreadyWhole = false; // a 416 showed that the partial file is the whole file
    bool StartedOver = false;  // the partial file was dropped: the next attempt is from 0
    std::string FailReason;    // set when the reply or the disk ended the attempt
    bool PermanentFailure = false;
    bool BusyServer = false;
    std::vector<char> Buffer;
    std::size_t Buffered = 0;
    // curl writes its message here for as long as the handle lives, one of the reasons a Transfer
    // must not move in memory.
    char CurlError[CURL_ERROR_SIZE] = {};

    // Has to be spelled out because declaring a copy constructor, even a deleted one, takes the
    // implicit default constructor away.
    Transfer() = default;
    // Owns the easy handle and the descriptor: a copy would release them twice.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle must already have left the multi handle: WorkerLoop and AbortTransfer remove
        // it before the transfer is destroyed. The header list goes after it because the handle
        // still points to it.
        if (Easy) {
            curl_easy_cleanup(Easy);
        }
        curl_slist_free_all(RequestHeaders);
        if (File >= 0) {
            close(File);
        }
    }

    // The address of the last request after redirects. The text belongs to the handle, so it is
    // copied out.
    std::string EffectiveUrl() const {
        const char* url = nullptr;
        curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &url);
        return url ? url : "";
    }

    // Always returns false, so that a check can end with "return Fail(...)". A second call
    // replaces the reason and the permanent flag of the first.
    bool Fail(std::string aReason, bool aPermanent = false) {
        FailReason = std::move(aReason);
        PermanentFailure = aPermanent;
        return false;
    }

    // write may take only part of the data, so the loop moves on by what was taken. A signal that
    // interrupts it is no failure.
    bool WriteAll(const char* aData, std::size_t aSize) {
        while (aSize > 0) {
            ssize_t written = write(File, aData, aSize);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // Zero counts as a failure too; otherwise a file that takes nothing would keep this
            // loop running forever.
            if (written <= 0) {
                return Fail("cannot write " + PartPath.string() + ": " + ErrnoText());
            }
            aData += written;
            aSize -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // The buffer counts as empty even when the write failed, so the Flush in FinishTransfer does
    // not write again what may partly be in the file. The reason set by WriteAll remains.
    bool Flush() {
        bool ok = WriteAll(Buffer.data(), Buffered);
        Buffered = 0;
        return ok;
    }

    bool Truncate() {
        // Cutting the file does not move the write position. Without the seek, the next write
        // would land at the old offset and leave a hole of zeros before it. Buffered bytes are not
        // touched, so this may only run while the buffer is empty, as it is before the first body
        // bytes are taken.
        if (ftruncate(File, 0) != 0 || lseek(File, 0, SEEK_SET) != 0) {
            return Fail("cannot restart " + PartPath.string() + ": " + ErrnoText());
        }
        Offset = 0;
        Received = 0;
        return true;
    }

    // Drops the partial file so that the next attempt fetches the file whole.
    bool StartOver(const std::string& aReason) {
        // When the file cannot be cut, the reason from Truncate stands and StartedOver stays
        // false, so the record keeps its validators for the bytes still there. The result is false
        // either way, since the body of this reply is not wanted.
        if (Truncate()) {
            StartedOver = true;
            Fail(aReason + "; starting over from byte 0");
        }
        return false;
    }

    // curl calls this once per header line, including those of redirects. The data has no
    // terminating zero, so the length is always taken from the arguments.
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
            transfer.ContentTypeHeader.clear();
            transfer.Chunked = false;
        }
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Header names may come in any case, so they are lowered before they are compared.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::string value = line.substr(colon + 1);
            // For a value of blanks only, find_first_not_of gives npos and the erase empties the
            // string.
            value.erase(0, value.find_first_not_of(" \t"));
            if (name == "content-range") {
                transfer.ContentRangeHeader = value;
            } else if (name == "etag") {
                transfer.ETagHeader = value;
            } else if (name == "last-modified") {
                transfer.LastModifiedHeader = value;
            } else if (name == "content-type") {
                transfer.ContentTypeHeader = value;
            } else if (name == "transfer-encoding") {
                // MediaType serves here for its lowering only; the search also finds the word in a
                // list such as "gzip, chunked".
                transfer.Chunked = MediaType(value).find("chunked") != std::string::npos;
            }
        }
        // Any other number would make curl abort the transfer, so unknown lines are accepted as
        // well.
        return aSize * aCount;
    }

    // A weak ETag cannot be used with If-Range; Last-Modified stands in then.
    std::string ReplyValidator() const {
        if (!ETagHeader.empty() && !ETagHeader.starts_with("W/")) {
            return ETagHeader;
        }
        // Empty when the reply had neither header; the next attempt then sends its range without
        // If-Range and relies on the checks in ReadPartialHead.
        return LastModifiedHeader;
    }

    // Decides what the reply's body is; false when it must not be written to the file.
    bool ReadHead() {
        // Set before the verdict, so that a refused reply is not judged a second time in
        // FinishTransfer.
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
        // An error page never reaches the file, and the partial file stays as it is for the next
        // attempt.
        if (status < 200 || status >= 300) {
            BusyServer = IsBusyStatus(status);
            return Fail("HTTP " + std::to_string(status), IsPermanentStatus(status));
        }
        // Has to be set before IsTheFile and ReadPartialHead, which compare it with
        // KnownValidator.
        Validator = ReplyValidator();
        // Length of this reply's body, -1 when not told. For a 206 it covers the rest of the file
        // only, so the total then comes from Content-Range instead.
        curl_off_t length = -1;
        curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (!IsTheFile(status, length)) {
            return false;
        }
        if (status == 206) {
            if (!ReadPartialHead()) {
                return false;
            }
        } else {
            // A full reply, also when the file changed and If-Range turned the range down.
            if (Offset > 0 && !Truncate()) {
                return false;
            }
            FullReply = true;
            TotalBytes = length >= 0 ? length : -1;
        }
        // Reached for accepted replies only, so a login page or an error never overwrites the
        // stored validator and type.
        Service->ReportHead(*this);
        return true;
    }

    // False (a failed attempt that keeps the partial file) for a reply that is plainly not
    // the file: a page of another type than the bytes so far, a full reply of another size
    // under the same validator, an HTML page for a file that is no HTML page.
    bool IsTheFile(long aStatus, curl_off_t aLength) {
        const std::string type = MediaType(ContentTypeHeader);
        const std::string known = MediaType(KnownContentType);
        const std::string kept =
            Offset > 0 ? "; the " + std::to_string(Offset) + " bytes received are kept" : "";
        // A type missing on either side proves nothing and is let through.
        if (Offset > 0 && !known.empty() && !type.empty() && type != known) {
            return Fail("the reply is of type " + type + ", not " + known +
                        " like the bytes received before" + kept);
        }
        if (type == "text/html" && !IsHtmlName(FileName)) {
            return Fail("the server sent an HTML page, not the file (a captive portal or a "
                        "login page?)" +
                        kept);
        }
        // TotalBytes still holds the size from the record here, as ReadHead replaces it only
        // afterwards. With 1000 bytes on record, a 200 of 400 bytes under the same ETag is refused
        // before the partial file is cut.
        const bool sameValidator = (!KnownValidator.empty() || !KnownETag.empty()) &&
                                   Validator == KnownValidator && SameETag(ETagHeader, KnownETag);
        if (aStatus == 200 && Offset > 0 && sameValidator && TotalBytes >= 0 && aLength >= 0 &&
            aLength != TotalBytes) {
            return Fail("a full reply of " + std::to_string(aLength) +
                        " bytes where the file has " + std::to_string(TotalBytes) +
                        " under the same validator" + kept);
        }
        return true;
    }

    bool ReadPartialHead() {
        const auto range = ParseContentRange(ContentRangeHeader);
        if (!range || range->Start < 0) {
            return StartOver("HTTP 206 without a usable Content-Range (\"" + ContentRangeHeader +
                             "\")");
        }
        // A header missing on either side does not count as a change; only two values that differ
        // do. The same goes for an unknown total below.
        const bool changedValidator =
            (!KnownValidator.empty() && !Validator.empty() && Validator != KnownValidator) ||
            (!KnownETag.empty() && !ETagHeader.empty() && !SameETag(KnownETag, ETagHeader));
        const bool changedSize = range->Total >= 0 && TotalBytes >= 0 && range->Total != TotalBytes;
        // With nothing on disk there is nothing to mix up, so a changed file is simply taken as it
        // now is.
        if (Offset > 0 && (changedValidator || changedSize)) {
            return StartOver("the file changed on the server");
        }
        // Writing goes on at the end of the partial file, so a body from any other byte would put
        // data in the wrong place. With 500 bytes on disk, a range from 500 is appended, one from
        // 0 replaces the file and one from 300 makes the transfer start over.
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
        // Stays -1 for a total of "*", which leaves it to FinishTransfer to decide whether the end
        // can be believed.
        TotalBytes = range->Total;
        return true;
    }

    static std::size_t OnBody(char* aData, std::size_t aSize, std::size_t aCount, void* aUser) {
        auto& transfer = *static_cast<Transfer*>(aUser);
        // Returning less than was offered makes curl stop with a write error. FinishTransfer looks
        // at the transfer's own fields first, so the real reason is not lost behind it.
        return transfer.Append(aData, aSize * aCount) ? aSize * aCount : 0;
    }

    bool Append(const char* aData, std::size_t aSize) {
        // The headers are complete when the first body bytes arrive, so this is the first moment
        // at which the reply can be judged.
        if (!HeadRead && !ReadHead()) {
            return false;
        }
        // Grown as the body comes, so that a small file never pays for a large buffer.
        while (Buffered + aSize > Buffer.size() && Buffer.size() < WRITE_BUFFER_BYTES) {
            // A first piece of 100 KiB takes the buffer from 0 to 64 KiB and then to 128 KiB,
            // where it fits.
            Buffer.resize(std::max(FIRST_BUFFER_BYTES, Buffer.size() * 2));
        }
        // True only once the buffer has reached its limit; emptying it makes room for the new
        // piece.
        if (Buffered + aSize > Buffer.size() && !Flush()) {
            return false;
        }
        // A piece at least as large as the buffer goes straight to the file. The order of the
        // bytes holds because the check above has already flushed whatever was buffered before it.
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
    // A trailing slash leaves the path without a last element: "/srv/data/" becomes "/srv/data".
    if (!_baseFolder.has_filename()) {
        _baseFolder = _baseFolder.parent_path();
        _downloadFolder = _baseFolder / DOWNLOAD_FOLDER;
    }
    std::error_code error;
    // Kept as a state and not thrown: with _folderProblem set, no restored transfer is scheduled
    // and StartManagedDownload refuses new ones, so the worker writes nothing through the link.
    if (std::filesystem::is_symlink(_downloadFolder, error)) {
        _folderProblem = "the download folder " + _downloadFolder.string() +
                         " is a symbolic link (to " +
                         std::filesystem::read_symlink(_downloadFolder, error).string() +
                         "); downloads are only written inside the data folder: remove the "
                         "link, or give a --data-dir on the disk it points to";
    }
    std::filesystem::create_directories(_downloadFolder, error);
    if (error && _folderProblem.empty()) {
        Engine::Log::Warning("download service: cannot create " + _downloadFolder.string() + ": " +
                             error.message());
    }
    // From here to the start of the thread nothing else touches the records, so they are read and
    // saved without the lock. CheckFinishedFiles works on what this call restored.
    RestoreRecords(aOptions);
    if (!_folderProblem.empty()) {
        _schedules.clear();
    } else {
        CheckFinishedFiles();
    }
    // Gathers the changes of both steps into a single save.
    if (_restoredChanges) {
        SaveLocked();
    }
    static std::once_flag curlReady;
    // curl's global setup has to come before any other use of it and should happen once per
    // process, however many services there are.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    // Started last, because WorkerLoop uses the records, the schedules and the multi handle at
    // once.
    _thread = std::thread([this] { WorkerLoop(); });
}

DownloadService::~DownloadService() {
    {
        // The order matters: set the flag, wake the worker out of its poll, join it, and only then
        // free the multi handle, which the worker still needs to abort its transfers. The last
        // Poll logs warnings from those final saves.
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
    // An id is part of the part file's name, so using one twice could join a new download to old
    // bytes. The highest candidate wins: with 5 stored and a part file of id 7 on disk, the next
    // id is 8. The owner's ids raise it further below.
    _nextId = std::max({contents.NextId, _store.AsideNextId(), PartFilesNextId()});
    std::string rebuilt;
    if (aOptions.Owner) {
        for (const auto& [id, owned] : *aOptions.Owner) {
            _nextId = std::max(_nextId, NextIdAfter(id));
            // A record that is present wins over the owner's data. Ids out of range and names that
            // are not plain are passed over, since the name is joined to the folder path.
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
        for (auto& [id, record] : _records) {
            // An unfinished transfer the owner does not know waits without a schedule until
            // StartManagedDownload adopts it by file name or CancelOrphans settles it. Without an
            // Owner there are no orphans.
            if (!record.Done && !aOptions.Owner->contains(id)) {
                _orphans.insert(id);
            }
            const auto owned = aOptions.Owner->find(id);
            if (!record.Done && owned != aOptions.Owner->end() && owned->second.Url != record.Url) {
                StartOverFrom(record, owned->second.Url);
            }
        }
    }
    if (!rebuilt.empty()) {
        Engine::Log::Warning("download service: the records of transfers " + rebuilt +
                             ", which the download queue still holds, were missing; rebuilt "
                             "from the queue's records");
        Poll();
    }
    if (!rebuilt.empty()) {
        SaveLocked();
    }
    for (const auto& [id, record] : _records) {
        // Finished records need no schedule, and the worker looks only at scheduled ones.
        if (!record.Done && !_orphans.contains(id)) {
            _schedules[id] = Schedule{};
        }
    }
}

// The bytes so far came from another URL: they are dropped, not continued.
void DownloadService::StartOverFrom(DownloadRecord& aRecord, const std::string& aUrl) {
    std::error_code ignored;
    std::filesystem::remove(
        _downloadFolder / (aRecord.FileName + "." + std::to_string(aRecord.Id) + ".part"), ignored);
    Engine::Log::Info("download service: download " + std::to_string(aRecord.Id) + " of " +
                      aRecord.FileName + " is now fetched from " + RedactedUrl(aUrl) + " (was " +
                      RedactedUrl(aRecord.Url) + "), from byte 0");
    // Comes after the message, which still needs the old URL.
    aRecord = FromByteZero(aRecord, aUrl);
    _restoredChanges = true;
}

// Brings records and files back in line after a run that ended at a bad moment. It handles a
// finished file of the wrong size, a finished file whose record was not marked done, and a done
// record whose rename never happened.
void DownloadService::CheckFinishedFiles() {
    bool moved = false;
    for (auto& [id, record] : _records) {
        const auto part = _downloadFolder / (record.FileName + "." + std::to_string(id) + ".part");
        std::error_code error;
        const bool hasPart =
            std::filesystem::is_regular_file(std::filesystem::symlink_status(part, error));
        // symlink_status makes a link count as present even when its target is gone, and remove
        // then takes away the link itself. With nothing at all under the name the record stays
        // done, and GetDownloadProgress reports 0.0 for it.
        if (record.Done && !hasPart && !IsInPlace(record) &&
            std::filesystem::exists(
                std::filesystem::symlink_status(_downloadFolder / record.FileName, error))) {
            // A power loss took the end of a file that had not reached the device yet.
            Engine::Log::Warning(
                "download service: " + (_downloadFolder / record.FileName).string() +
                " is not the whole file it was (" + std::to_string(record.TotalBytes) +
                " bytes) and is fetched again");
            std::filesystem::remove(_downloadFolder / record.FileName, error);
            record = FromByteZero(record, record.Url);
            _schedules[id] = Schedule{};
            _restoredChanges = true;
            continue;
        }
        if (!record.Done && !hasPart && record.TotalBytes > 0 && IsInPlace(record)) {
            // The rename reached the disk, the journal line saying done did not.
            record.Done = true;
            record.BytesDone = record.TotalBytes;
            _schedules.erase(id);
            _restoredChanges = true;
            continue;
        }
        // What goes on from here is done but still has its part file: the run ended between the
        // save and the rename in Complete.
        if (!record.Done || !hasPart) {
            continue;
        }
        std::filesystem::rename(part, _downloadFolder / record.FileName, error);
        if (error) {
            Engine::Log::Warning("download service: cannot move the finished " + part.string() +
                                 " into place: " + error.message());
            // The record stays done and the part file stays where it is, so the next start tries
            // the move again.
            continue;
        }
        moved = true;
        Engine::Log::Info("download service: moved the finished " + part.string() +
                          " into place (the last run ended before it could)");
    }
    if (moved) {
        Engine::FlushFolder(_downloadFolder);
    }
}

// A link, a folder or a file of another size under the file's name is not the file.
bool DownloadService::IsInPlace(const DownloadRecord& aRecord) const {
    struct stat status {};
    // lstat does not follow links, so a link to a file of the right size fails the check. An
    // unknown size never counts as in place.
    return aRecord.TotalBytes >= 0 &&
           lstat((_downloadFolder / aRecord.FileName).c_str(), &status) == 0 &&
           S_ISREG(status.st_mode) && status.st_size == aRecord.TotalBytes;
}

std::int64_t DownloadService::PartFilesNextId() const {
    std::int64_t next = 0;
    std::error_code error;
    // With the error code given, a folder that cannot be read yields no entries instead of an
    // exception, and the result is 0.
    for (const auto& entry : std::filesystem::directory_iterator(_downloadFolder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".part";
        if (!name.ends_with(suffix)) {
            continue;
        }
        const auto end = name.size() - suffix.size();
        // In "a.zip.12.part" end is 8, the dot before the number is at 5, and the digits "12" give
        // 13 as the next id. Names without a number there add nothing.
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
    // The destination may be a bare file name or a path inside the download folder, with or
    // without the scheme. Both prefixes are stripped, and what is left must be a plain name, so a
    // path to anywhere else is refused.
    if (name.starts_with(scheme)) {
        name.erase(0, scheme.size());
    }
    const std::string folder = _downloadFolder.string() + "/";
    if (name.starts_with(folder)) {
        name.erase(0, folder.size());
    }
    const bool safe = IsPlainFileName(name) && _folderProblem.empty();
    std::int64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        // Erasing from the set inside the loop is allowed because the function returns before the
        // loop would advance.
        for (auto orphan : _orphans) {
            auto& record = _records.at(orphan);
            if (safe && record.FileName == name) {
                // A transfer of an earlier run whose id the queue lost: carry on with it.
                _orphans.erase(orphan);
                ++_adopted;
                // The bytes on disk are kept under the new URL. The validators of the record
                // decide on the next attempt whether they can be continued.
                record.Url = aUrl;
                record.Description = aDescription;
                _schedules[orphan] = Schedule{};
                SaveLocked(orphan);
                Wake();
                return orphan;
            }
        }
        // A refused download uses up an id as well but gets no record, so its progress stays 0.0.
        // The save below stores the raised counter, which keeps the id from being given out again.
        id = _nextId++;
        if (safe) {
            auto& record = _records[id];
            record.Id = id;
            record.Url = aUrl;
            record.FileName = name;
            record.Description = aDescription;
            _schedules[id] = Schedule{};
        }
        SaveLocked(id);
    }
    if (!safe) {
        Engine::Log::Warning("download service: refused download " + std::to_string(id) + " of " +
                             RedactedUrl(aUrl) + ": destination \"" + aDestination + "\": " +
                             (_folderProblem.empty() ? "\"" + name + "\" " + FileNameProblem(name) +
                                                           " inside " + _downloadFolder.string()
                                                     : _folderProblem));
        return id;
    }
    Wake();
    return id;
}

double DownloadService::GetDownloadProgress(std::int64_t aId) {
    Poll();
    // Copied under the lock, so that the look at the disk further down does not hold up the
    // worker.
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
        // Looks at the disk on each call: a finished file that was deleted or changed in size
        // drops back to 0.0.
        return IsInPlace(record) ? 1.0 : 0.0;
    }
    if (record.TotalBytes <= 0) {
        return 0.0;
    }
    double fraction =
        static_cast<double>(record.BytesDone) / static_cast<double>(record.TotalBytes);
    // An unfinished transfer may already have received every byte, 1000 of 1000, but must not
    // report 1.0 before the rename. The limit is the largest double below 1.0.
    return std::clamp(fraction, 0.0, std::nextafter(1.0, 0.0));
}

bool DownloadService::IsMissing(std::int64_t aId) {
    bool done = false;
    {
        // The lock is let go before GetDownloadProgress, which takes it again itself.
        std::lock_guard lock(_mutex);
        auto found = _records.find(aId);
        done = found != _records.end() && found->second.Done;
    }
    return done && GetDownloadProgress(aId) != 1.0;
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
    // Zero also when an attempt is running or nothing is scheduled; otherwise the seconds left,
    // never negative.
    const double retryIn = schedule == _schedules.end() || schedule->second.Running
                               ? 0.0
                               : std::max(0.0, schedule->second.NotBefore - Now());
    const bool busy = schedule != _schedules.end() && schedule->second.Busy;
    return Failure{record.LastError, retryIn, record.PermanentFailure, busy, record.Failures};
}

std::uint64_t DownloadService::WaitForChange(std::uint64_t aSeen, double aSeconds) {
    std::unique_lock lock(_mutex);
    // The caller passes the count it last got, so a change between two calls returns at once
    // instead of being missed. On a timeout the count comes back unchanged. Finished and failed
    // transfers raise it, arriving bytes do not.
    _changed.wait_for(lock, std::chrono::duration<double>(aSeconds),
                      [&] { return _changes != aSeen; });
    return _changes;
}

void DownloadService::CancelOrphans(const std::set<std::string>& aFileNames) {
    std::string cancelled;
    int adopted = 0;
    {
        std::lock_guard lock(_mutex);
        std::set<std::int64_t> cancelling;
        for (auto id : _orphans) {
            // Only orphans whose file name is in the set lose their record and part file. The
            // others keep both but stay unscheduled.
            if (aFileNames.contains(_records.at(id).FileName)) {
                cancelling.insert(id);
            }
        }
        for (auto id : cancelling) {
            const auto& record = _records.at(id);
            std::error_code ignored;
            std::filesystem::remove(
                _downloadFolder / (record.FileName + "." + std::to_string(id) + ".part"), ignored);
            cancelled += (cancelled.empty() ? "" : ", ") + std::to_string(id);
            _records.erase(id);
        }
        // Reset here, so that each adoption is reported once.
        adopted = std::exchange(_adopted, 0);
        if (!cancelling.empty()) {
            SaveLocked();
        }
        // After this no orphan can be adopted any more, so the queue must have asked for its lost
        // transfers before this call.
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
        // A connection that comes back clears the retry delays, so waiting transfers start at
        // once. Repeating "connected" leaves the delays alone.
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
        // Taken out under the lock and logged after it is released, so that slow logging does not
        // block the worker.
        warnings.swap(_pendingWarnings);
    }
    for (const auto& warning : warnings) {
        Engine::Log::Warning(warning);
    }
}

// The caller holds _mutex, which keeps the count in step with the state that WaitForChange reports
// on.
void DownloadService::SignalChangeLocked() {
    ++_changes;
    _changed.notify_all();
}

void DownloadService::Wake() {
    // One of the few curl calls allowed from another thread while the multi handle is in use. A
    // wakeup sent before the worker polls is not lost: the next poll returns at once.
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

// The caller holds _mutex, or no worker exists yet. An error is queued and not logged here,
// because this also runs on the worker.
void DownloadService::SaveLocked() {
    auto error = _store.Save(_records, _nextId);
    if (!error.empty()) {
        _pendingWarnings.push_back("download service: " + error);
    }
}

void DownloadService::SaveLocked(std::int64_t aId) {
    auto error = _store.SaveChange(_records, aId, _nextId);
    if (!error.empty()) {
        _pendingWarnings.push_back("download service: " + error);
    }
}

// Changes memory only, as it runs for each piece of the body. A crash loses no more than this
// number: BeginTransfer goes by the size of the part file.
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
    record.ETag = aTransfer.ETagHeader;
    record.ContentType = aTransfer.ContentTypeHeader;
    SaveLocked(aTransfer.Id);
}

void DownloadService::WorkerLoop() {
    auto* multi = static_cast<CURLM*>(_multi);
    // Touched by this thread alone, so it needs no lock.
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
            // The result has to be copied first, because removing the handle makes the message
            // invalid. FinishTransfer must run before the erase, which destroys the transfer and
            // its handle.
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, (*done)->Easy);
            FinishTransfer(**done, result);
            active.erase(done);
        }
        double nextStart = 0;
        if (wifi) {
            // Comes after the finished transfers, so that their places, and an end check that is
            // due at once, are taken up in the same pass.
            nextStart = StartDueTransfers(active);
        } else {
            // Without wifi every running transfer stops but keeps its bytes, and no failure is
            // counted against it.
            for (auto& transfer : active) {
                AbortTransfer(*transfer);
            }
            active.clear();
        }
        int timeout = IDLE_POLL_MILLISECONDS;
        if (nextStart > 0) {
            // A start due in 0.25 s gives 251 ms. The extra millisecond makes up for the cast,
            // which cuts off fractions and would otherwise wake the loop just too early.
            double wait = (nextStart - Now()) * 1000.0 + 1.0;
            timeout = static_cast<int>(std::clamp(wait, 0.0, double(IDLE_POLL_MILLISECONDS)));
        }
        curl_multi_poll(multi, nullptr, 0, timeout, nullptr);
    }
    for (auto& transfer : active) {
        AbortTransfer(*transfer);
    }
}

// Returns the earliest future start among the waiting transfers, or 0 when none waits for a time.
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
            // Goes on rather than stopping, so that later schedules can still lower nextStart.
            if (aActive.size() + due.size() >= std::size_t(_options.MaxActiveTransfers)) {
                continue;
            }
            // Marked while the lock is held and cleared again by CheckEnd, AbortTransfer or
            // RecordFailure; left set, it would keep the transfer from ever being picked again.
            // The records are copied because BeginTransfer may take the lock itself.
            schedule.Running = true;
            due.push_back(record);
        }
    }
    for (const auto& record : due) {
        // Null means the attempt is already settled: it failed on the part file, or the file was
        // complete.
        if (auto transfer = BeginTransfer(record)) {
            aActive.push_back(std::move(transfer));
        }
    }
    return nextStart;
}

std::unique_ptr<DownloadService::Transfer>
DownloadService::BeginTransfer(const DownloadRecord& aRecord) {
    // Lives on the heap because curl keeps pointers to it for the callbacks and the error text;
    // its address must stay the same while the vector of active transfers grows.
    auto transfer = std::make_unique<Transfer>();
    transfer->Service = this;
    transfer->Id = aRecord.Id;
    transfer->FinalPath = _downloadFolder / aRecord.FileName;
    transfer->PartPath =
        _downloadFolder / (aRecord.FileName + "." + std::to_string(aRecord.Id) + ".part");
    // Never through a link: a part file that points elsewhere would write outside the folder.
    transfer->File =
        open(transfer->PartPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (transfer->File < 0) {
        // errno is read before the message is put together, since later calls may change it. A
        // link or a name that is too long will be the same next time, hence the permanent flag.
        const bool link = errno == ELOOP;
        RecordFailure(
            *transfer,
            "cannot open " + transfer->PartPath.string() + ": " +
                (link ? std::string("it is a symbolic link; not written through it") : ErrnoText()),
            link || errno == ENAMETOOLONG);
        return nullptr;
    }
    struct stat status {};
    if (fstat(transfer->File, &status) != 0 || !S_ISREG(status.st_mode)) {
        RecordFailure(*transfer, transfer->PartPath.string() + " is not a regular file", true);
        return nullptr;
    }
    // The size of the file decides where to go on, not BytesDone in the record, which may be out
    // of date after a crash. The seek also puts the write position at the end.
    const off_t size = lseek(transfer->File, 0, SEEK_END);
    transfer->Offset = size;
    transfer->Received = size;
    transfer->FileName = aRecord.FileName;
    transfer->TotalBytes = aRecord.TotalBytes;
    transfer->KnownValidator = aRecord.Validator;
    transfer->KnownETag = aRecord.ETag;
    transfer->KnownContentType = aRecord.ContentType;
    transfer->KnownUnverifiedEnd = aRecord.UnverifiedEnd;
    // More bytes than the file has cannot be its beginning, so they are dropped and the fetch
    // starts at byte 0.
    if (aRecord.TotalBytes >= 0 && size > aRecord.TotalBytes && !transfer->Truncate()) {
        RecordFailure(*transfer, transfer->FailReason);
        return nullptr;
    }
    // All bytes are there and only the move is missing, for example after a failed rename. No
    // request is made, as a range from the end would only bring a 416.
    if (aRecord.TotalBytes > 0 && transfer->Offset == aRecord.TotalBytes) {
        Complete(*transfer);
        return nullptr;
    }
    CURL* easy = curl_easy_init();
    transfer->Easy = easy;
    // curl copies its string options, so temporaries such as the range text below may be gone
    // right after the call.
    curl_easy_setopt(easy, CURLOPT_URL, aRecord.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds for redirects as well, so a server cannot send the transfer on to another kind of
    // address such as a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Keeps curl from using signals for its timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    // Together with the next option: less than one byte per second over STALL_SECONDS ends the
    // attempt.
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
        // With If-Range the server sends the rest only if the file is still the same, and
        // otherwise a 200 with the whole file, which ReadHead accepts by cutting the old bytes.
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
    // Flushed after a failure too, so that the next attempt can go on from what did arrive. If the
    // flush itself fails, its reason is recorded below.
    if (!aTransfer.Flush() && result == CURLE_OK) {
        result = CURLE_WRITE_ERROR;
    }
    if (result == CURLE_OK && !aTransfer.HeadRead) {
        aTransfer.ReadHead(); // a reply without a body
    }
    // The transfer's own verdicts are looked at first. A refused reply makes curl report a mere
    // write error, which would hide both the whole file and the real reason.
    if (aTransfer.AlreadyWhole) {
        aTransfer.TotalBytes = aTransfer.Offset;
        Complete(aTransfer);
    } else if (!aTransfer.FailReason.empty()) {
        RecordFailure(aTransfer, aTransfer.FailReason, aTransfer.PermanentFailure,
                      aTransfer.BusyServer);
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        RecordFailure(aTransfer,
                      "more than " + std::to_string(MAX_REDIRECTS) +
                          " redirects (a redirect loop?); the last one went to " +
                          aTransfer.EffectiveUrl(),
                      true);
    } else if (result != CURLE_OK) {
        RecordFailure(aTransfer,
                      aTransfer.CurlError[0] ? aTransfer.CurlError : curl_easy_strerror(result),
                      IsPermanentCurlResult(result));
    } else if (aTransfer.TotalBytes >= 0 && aTransfer.Received != aTransfer.TotalBytes) {
        RecordFailure(aTransfer, "truncated body: " + std::to_string(aTransfer.Received) + " of " +
                                     std::to_string(aTransfer.TotalBytes) + " bytes");
    } else if (aTransfer.TotalBytes < 0 && !aTransfer.Chunked &&
               !(aTransfer.FullReply && aTransfer.KnownUnverifiedEnd == aTransfer.Received)) {
        CheckEnd(aTransfer);
    } else {
        aTransfer.TotalBytes = aTransfer.Received;
        Complete(aTransfer);
    }
}

// A body that ends without having told its length may have been cut anywhere. The next
// attempt asks for the bytes from its end: a 416 for exactly this size, a 206 telling the total
// or a second full reply ending at the same byte settles it.
void DownloadService::CheckEnd(Transfer& aTransfer) {
    // The next attempt opens the part file anew, so this descriptor is given up first.
    close(aTransfer.File);
    aTransfer.File = -1;
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    auto& schedule = _schedules.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    record.TotalBytes = -1;
    record.UnverifiedEnd = aTransfer.Received;
    // Due at once and not counted as a failure, so StartDueTransfers can pick it up in the same
    // pass of the loop.
    schedule.NotBefore = 0;
    schedule.Running = false;
    SaveLocked(aTransfer.Id);
}

// The order makes every crash recoverable: the record says done (with the size) before the
// rename, so a service that finds a done record with its part file finishes the rename instead
// of fetching the file again. The file is not flushed to the device: a file that a power loss
// cut short is found by its size at the next start (CheckFinishedFiles) and fetched again,
// and "done" is only ever reported for a file of the whole size (GetDownloadProgress).
void DownloadService::Complete(Transfer& aTransfer) {
    // close can report a write error that came late, so its result is checked before the record
    // says done.
    const bool closed = close(aTransfer.File) == 0;
    aTransfer.File = -1;
    if (!closed) {
        RecordFailure(aTransfer,
                      "cannot write " + aTransfer.PartPath.string() + ": " + ErrnoText());
        return;
    }
    {
        std::lock_guard lock(_mutex);
        auto& record = _records.at(aTransfer.Id);
        record.BytesDone = aTransfer.Received;
        // From now on this is the size that IsInPlace compares with the file, also for transfers
        // whose length was never told.
        record.TotalBytes = aTransfer.Received;
        record.UnverifiedEnd = -1;
        record.Done = true;
        record.Failures = 0;
        record.LastError.clear();
        record.PermanentFailure = false;
        SaveLocked(aTransfer.Id);
    }
    std::error_code error;
    std::filesystem::rename(aTransfer.PartPath, aTransfer.FinalPath, error);
    if (error) {
        {
            std::lock_guard lock(_mutex);
            // RecordFailure below saves this again. The size is kept, so the next attempt finds
            // all bytes in place and tries only the move.
            _records.at(aTransfer.Id).Done = false;
        }
        RecordFailure(aTransfer, "cannot move " + aTransfer.PartPath.string() + " to " +
                                     aTransfer.FinalPath.string() + ": " + error.message());
        return;
    }
    std::lock_guard lock(_mutex);
    // Only after the rename, because RecordFailure still needs the schedule when the move fails.
    _schedules.erase(aTransfer.Id);
    SignalChangeLocked();
}

// Stops a transfer without blaming it: no failure is counted and NotBefore stays, so it is due
// again as soon as transfers may run.
void DownloadService::AbortTransfer(Transfer& aTransfer) {
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), aTransfer.Easy);
    // Saves the buffered bytes to the part file before the transfer is destroyed, so they need not
    // be fetched again.
    aTransfer.Flush();
    std::lock_guard lock(_mutex);
    _records.at(aTransfer.Id).BytesDone = aTransfer.Received;
    _schedules.at(aTransfer.Id).Running = false;
    SaveLocked(aTransfer.Id);
}

void DownloadService::RecordFailure(const Transfer& aTransfer, const std::string& aReason,
                                    bool aPermanent, bool aBusy) {
    std::lock_guard lock(_mutex);
    auto& record = _records.at(aTransfer.Id);
    auto& schedule = _schedules.at(aTransfer.Id);
    record.BytesDone = aTransfer.Received;
    // After a start from zero, the old size, validators and unconfirmed end describe bytes that
    // are gone and would make the next reply look changed.
    record.TotalBytes = aTransfer.StartedOver ? -1 : aTransfer.TotalBytes;
    if (aTransfer.StartedOver) {
        record.Validator.clear();
        record.ETag.clear();
        record.ContentType.clear();
        record.UnverifiedEnd = -1;
    }
    // Getting further than any attempt of this run starts the count anew, so a long download over
    // a poor line keeps its short delays. BestBytes is not lowered when the file starts over, so
    // fetching the same bytes again is no progress.
    if (aTransfer.Received > schedule.BestBytes) {
        schedule.BestBytes = aTransfer.Received;
        record.Failures = 0;
    }
    ++record.Failures;
    // The delay doubles with each failure in a row: one, two, then four times RetryBaseDelay, up
    // to RetryMaxDelay.
    double delay =
        std::min(_options.RetryBaseDelay * std::exp2(record.Failures - 1), _options.RetryMaxDelay);
    schedule.NotBefore = Now() + delay;
    schedule.Running = false;
    // The whole reason goes through the redaction because it can contain a URL, as the one about
    // redirects does.
    record.LastError = RedactedUrl(aReason);
    // A flag for the caller only: the next attempt is scheduled all the same.
    record.PermanentFailure = aPermanent;
    schedule.Busy = aBusy;
    record.RetryAt = EpochSeconds() + static_cast<std::int64_t>(std::ceil(delay));
    if (_options.LogFailures) {
        _pendingWarnings.push_back("download " + std::to_string(record.Id) + " of " +
                                   RedactedUrl(record.Url) + " failed: " + record.LastError +
                                   "; retrying in " + FormatSeconds(delay) + " s");
    }
    SaveLocked(aTransfer.Id);
    SignalChangeLocked();
}

} // namespace Korvel::DownloadManagement
