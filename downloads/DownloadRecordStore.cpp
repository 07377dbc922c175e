/*
 * Keeps download records on disk as a JSON snapshot plus an append-only journal. Load parses the
 * snapshot, replays the journal if both name the same generation, and puts a file with problems
 * aside; Save and SaveChange then count on from the generation Load found. Load belongs before the
 * first save, since a save without it restarts that count and replaces what the file held. Records
 * from snapshot and journal pass the same RecordReader checks, whose exceptions become Problems
 * entries, so one bad record does not cost the others.
 */
#include "downloads/DownloadRecordStore.h"

#include "downloads/PlainFileName.h"
#include "engine/platform/TextFile.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <system_error>

namespace Korvel::DownloadManagement {

namespace {

// Shared by UniqueAsideName, which builds names with it, and AsideNextId, which finds the files
// again by it; the two must agree.
const char* const ASIDE_MARK = ".unreadable-";
// The journal is folded into a snapshot past this many lines, or twice the records.
constexpr std::size_t JOURNAL_FOLD_LINES = 1000;

// The keys must match those FromJson and its callers read. A required key renamed on one side
// alone would make stored records be skipped at the next load.
nlohmann::json ToJson(const DownloadRecord& aRecord) {
    return {{"id", aRecord.Id},
            {"url", aRecord.Url},
            {"fileName", aRecord.FileName},
            {"description", aRecord.Description},
            {"bytesDone", aRecord.BytesDone},
            {"totalBytes", aRecord.TotalBytes},
            {"done", aRecord.Done},
            {"validator", aRecord.Validator},
            {"etag", aRecord.ETag},
            {"contentType", aRecord.ContentType},
            {"unverifiedEnd", aRecord.UnverifiedEnd},
            {"failures", aRecord.Failures},
            {"lastError", aRecord.LastError},
            {"permanentFailure", aRecord.PermanentFailure},
            {"retryAt", aRecord.RetryAt}};
}

// Reads the members of one record; throws std::runtime_error naming the first bad one.
class RecordReader {
public:
    // Keeps a reference, so the JSON value must outlive the reader. Checking the type here reports
    // an array or a number as what it is, not as an object with missing members.
    explicit RecordReader(const nlohmann::json& aObject) : _object(aObject) {
        if (!aObject.is_object()) {
            throw std::runtime_error(std::string("not an object but ") + aObject.type_name());
        }
    }

    // An absent optional member gives aDefault without a range check, but one that is present must
    // be valid: null, "5" and 5.0 are refused even when aRequired is false. Both limits are
    // inclusive.
    std::int64_t Integer(const char* aKey, std::int64_t aMin, std::int64_t aMax,
                         bool aRequired = true, std::int64_t aDefault = 0) const {
        const auto* value = Find(aKey, aRequired);
        if (value == nullptr) {
            return aDefault;
        }
        // The library holds large positive numbers as unsigned; without the second test, a value
        // above INT64_MAX would turn negative in the conversion below and be reported as a number
        // the file does not contain.
        if (!value->is_number_integer() ||
            (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX)) {
            throw std::runtime_error(std::string("\"") + aKey + "\" is not a 64-bit integer");
        }
        const auto number = value->get<std::int64_t>();
        if (number < aMin || number > aMax) {
            throw std::runtime_error(std::string("\"") + aKey + "\" is " + std::to_string(number) +
                                     ", out of range");
        }
        return number;
    }

    std::string Text(const char* aKey, bool aRequired = true) const {
        const auto* value = Find(aKey, aRequired);
        if (value == nullptr) {
            return {};
        }
        if (!value->is_string()) {
            throw std::runtime_error(std::string("\"") + aKey + "\" is not a string");
        }
        return value->get<std::string>();
    }

    bool Flag(const char* aKey, bool aRequired = true) const {
        const auto* value = Find(aKey, aRequired);
        if (value == nullptr) {
            return false;
        }
        if (!value->is_boolean()) {
            throw std::runtime_error(std::string("\"") + aKey + "\" is not true or false");
        }
        return value->get<bool>();
    }

private:
    // Returns a pointer into _object, or nullptr when an optional member is absent, which leaves
    // the choice of default to the caller.
    const nlohmann::json* Find(const char* aKey, bool aRequired) const {
        auto found = _object.find(aKey);
        if (found == _object.end()) {
            if (aRequired) {
                throw std::runtime_error(std::string("\"") + aKey + "\" is missing");
            }
            return nullptr;
        }
        return &*found;
    }

    const nlohmann::json& _object;
};

// Leaves Id unset: the callers read the id first, because they need it for NextId even if the rest
// of the record is refused here.
DownloadRecord FromJson(const RecordReader& aReader) {
    DownloadRecord record;
    record.Url = aReader.Text("url");
    record.FileName = aReader.Text("fileName");
    record.Description = aReader.Text("description");
    record.BytesDone = aReader.Integer("bytesDone", 0, INT64_MAX);
    record.TotalBytes = aReader.Integer("totalBytes", -1, INT64_MAX);
    record.Done = aReader.Flag("done");
    record.Validator = aReader.Text("validator", false);
    record.ETag = aReader.Text("etag", false);
    record.ContentType = aReader.Text("contentType", false);
    record.UnverifiedEnd = aReader.Integer("unverifiedEnd", -1, INT64_MAX, false, -1);
    record.Failures = static_cast<int>(aReader.Integer("failures", 0, 1 << 30, false));
    record.LastError = aReader.Text("lastError", false);
    record.PermanentFailure = aReader.Flag("permanentFailure", false);
    record.RetryAt = aReader.Integer("retryAt", 0, INT64_MAX, false);
    // Checked on reading, so a name edited in the snapshot or in the journal cannot lead a record
    // outside the download folder.
    if (!IsPlainFileName(record.FileName)) {
        throw std::runtime_error("file name \"" + record.FileName +
                                 "\" is not a plain name inside the download folder; refused");
    }
    return record;
}

} // namespace

// Works in two stages: a fault in the top-level members rejects the whole text, while a fault
// inside one record skips just that record. The parser is told not to throw, so broken JSON
// arrives as a discarded value.
bool DownloadRecordStore::Parse(const std::string& aText, Contents& aContents) {
    aContents = {};
    const auto json = nlohmann::json::parse(aText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        aContents.Problems.push_back(json.is_discarded()
                                         ? "not JSON (or a number out of range)"
                                         : std::string("not an object but ") + json.type_name());
        return false;
    }
    try {
        RecordReader file(json);
        aContents.NextId = file.Integer("nextId", 0, MAX_ID + 1);
        aContents.Generation = file.Integer("generation", 0, MAX_ID, false);
        if (!json.at("downloads").is_array()) {
            throw std::runtime_error("\"downloads\" is not an array");
        }
    } catch (const std::exception& error) {
        // NextId may already be filled in when a later member fails, so everything is cleared
        // again before the problem is noted.
        aContents = {};
        aContents.Problems.push_back(error.what());
        return false;
    }
    const auto& downloads = json.at("downloads");
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        std::string where = "record " + std::to_string(i);
        try {
            RecordReader reader(downloads[i]);
            const auto id = reader.Integer("id", 0, MAX_ID);
            where += " (id " + std::to_string(id) + ")";
            // Done before the rest of the record is read, so a skipped record still reserves its
            // id. With a stored nextId of 5 and a record 9 that has a bad file name, NextId
            // becomes 10 and 9 is not given out again.
            aContents.NextId = std::max(aContents.NextId, id + 1);
            auto record = FromJson(reader);
            record.Id = id;
            // The first record of an id stays; emplace does not overwrite it.
            if (!aContents.Downloads.emplace(id, std::move(record)).second) {
                throw std::runtime_error("a second record of this id");
            }
        } catch (const std::exception& error) {
            aContents.Problems.push_back(where + ": " + error.what());
        }
    }
    return true;
}

namespace {

// Applies the journal's lines that continue aContents' generation; false when the journal
// continues another one (it is older than the snapshot) and was not applied.
bool Replay(const std::string& aText, DownloadRecordStore::Contents& aContents) {
    std::istringstream lines(aText);
    std::string line;
    // Reaching the end of the text while reading the line means that it has no newline, so the
    // header was cut short and nothing after it can exist.
    if (!std::getline(lines, line) || lines.eof()) {
        return false;
    }
    const auto head = nlohmann::json::parse(line, nullptr, false);
    // After a crash between writing snapshot 5 and restarting the journal, the journal still says
    // 4. Its changes are already in the snapshot, and replaying them is refused here.
    if (!head.is_object() || head.value("generation", std::int64_t{-1}) != aContents.Generation) {
        return false;
    }
    for (std::size_t number = 2; std::getline(lines, line); ++number) {
        if (lines.eof()) {
            break; // cut short by a crash: the change never happened
        }
        try {
            const auto change = nlohmann::json::parse(line);
            RecordReader reader(change);
            aContents.NextId = std::max(
                aContents.NextId, reader.Integer("nextId", 0, DownloadRecordStore::MAX_ID + 1));
            if (change.contains("removed")) {
                aContents.Downloads.erase(
                    reader.Integer("removed", 0, DownloadRecordStore::MAX_ID));
                continue;
            }
            RecordReader recordReader(change.at("record"));
            const auto id = recordReader.Integer("id", 0, DownloadRecordStore::MAX_ID);
            auto record = FromJson(recordReader);
            record.Id = id;
            aContents.NextId = std::max(aContents.NextId, id + 1);
            // Overwrites, unlike Parse: a record may change many times in one journal, and the
            // last line holds its newest state.
            aContents.Downloads[id] = std::move(record);
        } catch (const std::exception& error) {
            aContents.Problems.push_back("journal line " + std::to_string(number) + ": " +
                                         error.what());
        }
    }
    return true;
}

} // namespace

DownloadRecordStore::DownloadRecordStore(std::filesystem::path aFile) : _file(std::move(aFile)) {}

DownloadRecordStore::~DownloadRecordStore() {
    if (_journal >= 0) {
        close(_journal);
    }
}

std::filesystem::path DownloadRecordStore::JournalFile() const {
    return JournalOf(_file);
}

std::filesystem::path DownloadRecordStore::JournalOf(const std::filesystem::path& aFile) {
    return aFile.string() + ".journal";
}

void DownloadRecordStore::Peek(const std::filesystem::path& aFile, Contents& aContents) {
    std::string text;
    aContents = {};
    if (Engine::ReadTextFile(aFile, text) && Parse(text, aContents) &&
        Engine::ReadTextFile(JournalOf(aFile), text)) {
        Replay(text, aContents);
    }
}

std::vector<std::string> DownloadRecordStore::Load(Contents& aContents) {
    aContents = {};
    std::string text;
    if (!Engine::ReadTextFile(_file, text)) {
        return {};
    }
    const bool readable = Parse(text, aContents);
    std::string journal;
    if (readable && Engine::ReadTextFile(JournalFile(), journal)) {
        Replay(journal, aContents);
    }
    // The next Save writes this number plus one. After an unreadable file it is 0, because Parse
    // has emptied the contents.
    _generation = aContents.Generation;
    if (aContents.Problems.empty()) {
        return {};
    }
    const auto aside = UniqueAsideName();
    std::error_code error;
    // A readable file is copied so that the original stays in place as the current snapshot until
    // the next Save; an unreadable one is moved out of the way.
    if (readable) {
        std::filesystem::copy_file(_file, aside, error);
    } else {
        std::filesystem::rename(_file, aside, error);
    }
    const std::string keptAs =
        error ? "could not be kept aside as " + aside.string() + " (" + error.message() + ")"
              : "the file as it was is kept as " + aside.string();
    std::vector<std::string> warnings;
    if (!readable) {
        // Blocks saving if the move failed, since a save would replace the one copy of the
        // unreadable text.
        _saveBlocked = bool(error);
        warnings.push_back("download records " + _file.string() + " cannot be read (" +
                           aContents.Problems.front() + "); " + keptAs +
                           (error ? "; it is left in place and no records are saved this run"
                                  : "; starting with no records"));
        return warnings;
    }
    for (const auto& problem : aContents.Problems) {
        warnings.push_back("download records " + _file.string() + ": " + problem + "; skipped (" +
                           keptAs + ")");
    }
    return warnings;
}

std::string DownloadRecordStore::Save(const Records& aRecords, std::int64_t aNextId) {
    if (_saveBlocked) {
        return "download records not saved: the unreadable " + _file.string() +
               " could not be kept aside";
    }
    auto downloads = nlohmann::json::array();
    for (const auto& [id, record] : aRecords) {
        downloads.push_back(ToJson(record));
    }
    nlohmann::json json = {
        {"nextId", aNextId}, {"generation", _generation + 1}, {"downloads", std::move(downloads)}};
    // The replace handler swaps invalid UTF-8, which a server's header text may contain, for a
    // substitute character; the default handler would throw. _generation advances after the write
    // succeeded, so a failed write leaves it matching the old snapshot and journal.
    if (auto failure = Engine::WriteTextFileAtomically(
            _file, json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        return "download records not saved to " + _file.string() + ": " + *failure;
    }
    ++_generation;
    return StartJournal();
}

// Must follow a successful snapshot write, because truncating the journal discards changes that
// the snapshot has to hold by then. On failure _journal is -1, which makes the next SaveChange
// write a snapshot and try again.
std::string DownloadRecordStore::StartJournal() {
    if (_journal >= 0) {
        close(_journal);
    }
    _journalLines = 0;
    // O_NOFOLLOW makes the open fail if the journal's name is a symbolic link, so no other file is
    // truncated through it.
    _journal = open(JournalFile().c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    const std::string head = "{\"generation\": " + std::to_string(_generation) + "}\n";
    if (_journal < 0 || write(_journal, head.data(), head.size()) != ssize_t(head.size())) {
        const std::string error = std::strerror(errno);
        if (_journal >= 0) {
            close(_journal);
            _journal = -1;
        }
        return "download records journal " + JournalFile().string() +
               " cannot be written: " + error;
    }
    return {};
}

std::string DownloadRecordStore::SaveChange(const Records& aRecords, std::int64_t aId,
                                            std::int64_t aNextId) {
    if (_saveBlocked) {
        return Save(aRecords, aNextId);
    }
    // Load does not open the journal, so the first change after it writes a snapshot, and no line
    // is appended behind one that was cut short. With 200 records the limit is 1000: 1001 changes
    // are appended and the next one folds. With 3000 records the limit is 6000.
    if (_journal < 0 || _journalLines > std::max(JOURNAL_FOLD_LINES, 2 * aRecords.size())) {
        return Save(aRecords, aNextId);
    }
    const auto found = aRecords.find(aId);
    nlohmann::json change = {{"nextId", aNextId}};
    if (found == aRecords.end()) {
        change["removed"] = aId;
    } else {
        change["record"] = ToJson(found->second);
    }
    // One write of a whole line: a crash leaves it whole or cut short, never mixed.
    const std::string line =
        change.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A partial line may now end the journal, and a further append would run into it. The journal
    // is given up and the whole state, this change included, goes into a new snapshot.
    if (write(_journal, line.data(), line.size()) != ssize_t(line.size())) {
        close(_journal);
        _journal = -1;
        return Save(aRecords, aNextId);
    }
    ++_journalLines;
    return {};
}

// Lets a caller continue above ids used in files put aside. If the folder cannot be opened, the
// iterator is at its end at once and the result is 0.
std::int64_t DownloadRecordStore::AsideNextId() const {
    std::int64_t next = 0;
    std::error_code error;
    const std::string prefix = _file.filename().string() + ASIDE_MARK;
    for (const auto& entry : std::filesystem::directory_iterator(_file.parent_path(), error)) {
        std::string text;
        Contents contents;
        if (entry.path().filename().string().starts_with(prefix) &&
            Engine::ReadTextFile(entry.path(), text)) {
            // The return value can be ignored: a rejected text leaves NextId at 0, which does not
            // lower the maximum.
            Parse(text, contents);
            next = std::max(next, contents.NextId);
        }
    }
    return next;
}

std::filesystem::path DownloadRecordStore::UniqueAsideName() const {
    const auto stamp =
        std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    const std::string base = _file.string() + ASIDE_MARK + std::to_string(stamp);
    std::filesystem::path aside = base;
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return aside;
}

} // namespace Korvel::DownloadManagement
