#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Korvel::DownloadManagement {

// What the download service remembers of one transfer across runs.
struct DownloadRecord {
    std::int64_t Id = -1;
    std::string Url;
    std::string FileName; // inside the download folder, never a path
    std::string Description;
    std::int64_t BytesDone = 0;   // bytes received so far; the partial file is the authority
    std::int64_t TotalBytes = -1; // -1 while the server has not told the length
    bool Done = false;            // true once the file was renamed into place
};

// The service's records and its id counter, kept as one JSON file written atomically (a
// temporary file renamed over the old one), so that a crash leaves either the old or the new
// state. Not thread-safe: the service saves under its own lock, so writes keep their order.
class DownloadRecordStore {
public:
    using Records = std::map<std::int64_t, DownloadRecord>;

    explicit DownloadRecordStore(std::filesystem::path aFile);

    // Reads the file; a missing file is an empty store. A file that cannot be read is moved
    // aside under a new name and described in the returned warning (empty when all is well).
    std::string Load(Records& aRecords, std::int64_t& aNextId);
    // Writes the whole state; returns an error message, empty on success.
    std::string Save(const Records& aRecords, std::int64_t aNextId);

    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
};

} // namespace Korvel::DownloadManagement
