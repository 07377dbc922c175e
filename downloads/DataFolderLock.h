#pragma once

#include <filesystem>
#include <string>

namespace Korvel::DownloadManagement {

// One owner of the downloads per data folder: an advisory lock (flock) on
// "<folder>/downloads.lock", held while this object lives and let go by the system when the
// process ends however it ends. The file holds the owner's process id, for the message.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "downloads.lock";

    explicit DataFolderLock(const std::filesystem::path& aFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool IsHeld() const { return _file >= 0; }
    // Why the lock is not held, naming the folder and the process that holds it.
    const std::string& Problem() const { return _problem; }

private:
    int _file = -1;
    std::string _problem;
};

} // namespace Korvel::DownloadManagement
