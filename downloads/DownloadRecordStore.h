#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Korvel::DownloadManagement {

// What the download service remembers of one transfer across runs.
struct DownloadRecord {
    std::int64_t Id = -1;
    std::string Url;
    std::string FileName; // inside the download folder, never a path
    std::string Description;
    std::int64_t BytesDone = 0;   // bytes received so far; the partial file is the authority
    std::int64_t TotalBytes = -1; // -1 while the server has not told the length
    bool Done = false;            // the whole file is in place, or in its part file to be moved
    std::string Validator;        // strong ETag, else Last-Modified: the If-Range of a resume
    std::string ETag;             // as the server sent it, weak ones too: a change starts over
    std::string ContentType;      // of the first reply: a resumed reply of another type is refused
    std::int64_t UnverifiedEnd =
        -1;                        // where a body without a length ended, until its end is checked
    int Failures = 0;              // consecutive failed attempts
    std::string LastError;         // why the last attempt failed; empty after a good one
    bool PermanentFailure = false; // the last failure does not go away by retrying
    std::int64_t RetryAt = 0;      // seconds since the epoch: the next attempt after a failure
};

// The service's records and its id counter: a snapshot, one JSON file, and beside it a journal
// "<file>.journal" of the changes since, one JSON line per changed record, so that a change
// costs one short append however many records there are. A snapshot is written whole (a
// temporary file, flushed, renamed over the old one, the folder flushed) and names its
// generation; the journal's first line names the generation it continues, so a journal left
// from before a newer snapshot is never replayed over it. A line that a crash cut short ends
// the journal. The journal is folded into a new snapshot when it has grown to a few times the
// records. Not thread-safe: the service writes under its own lock, so writes keep their order.
class DownloadRecordStore {
public:
    using Records = std::map<std::int64_t, DownloadRecord>;
    // Ids above this are refused when read, so that counting on from any id never overflows.
    static constexpr std::int64_t MAX_ID = INT64_MAX / 2;

    struct Contents {
        Records Downloads;
        std::int64_t NextId = 0;     // above every id read, also of the records skipped
        std::int64_t Generation = 0; // of the snapshot
        std::vector<std::string> Problems;
    };
    // Reads the text of a records file; never throws. False when the text as a whole cannot
    // be used (aContents is then empty apart from Problems). Records that cannot be used (a
    // file name leaving the download folder, a missing member, a number out of range, a
    // repeated id) are skipped and described in Problems.
    static bool Parse(const std::string& aText, Contents& aContents);

    explicit DownloadRecordStore(std::filesystem::path aFile);

    // Reads the file; a missing file is an empty store. A file that cannot be read is moved
    // aside under a new name, one with skipped records is copied aside; returns the warnings.
    // If an unreadable file cannot be moved aside, it is left in place and Save writes nothing.
    std::vector<std::string> Load(Contents& aContents);
    // Writes the whole state as a new snapshot and starts a new journal; returns an error
    // message, empty on success.
    std::string Save(const Records& aRecords, std::int64_t aNextId);
    // Records the change of one record (aRecords has it, or no longer has it) with one append,
    // or folds the journal into a snapshot when it is long; an error message, empty on success.
    std::string SaveChange(const Records& aRecords, std::int64_t aId, std::int64_t aNextId);
    // The snapshot and journal of aFile as they are, read only (for a status display).
    static void Peek(const std::filesystem::path& aFile, Contents& aContents);
    // The highest NextId of the files kept aside by earlier loads, 0 when none.
    std::int64_t AsideNextId() const;

    const std::filesystem::path& File() const { return _file; }

    ~DownloadRecordStore();
    DownloadRecordStore(const DownloadRecordStore&) = delete;
    DownloadRecordStore& operator=(const DownloadRecordStore&) = delete;

private:
    std::filesystem::path UniqueAsideName() const;
    std::filesystem::path JournalFile() const;
    static std::filesystem::path JournalOf(const std::filesystem::path& aFile); // its journal
    std::string StartJournal();

    std::filesystem::path _file;
    bool _saveBlocked = false;
    std::int64_t _generation = 0;
    int _journal = -1; // open for appending, -1 until the first change or after a failure
    std::size_t _journalLines = 0;
};

} // namespace Korvel::DownloadManagement
