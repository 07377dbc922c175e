#include "downloads/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Korvel::DownloadManagement {

namespace {

// The holder's process id, the first line of the file. An owner that has only just taken the
// lock may not have written it yet, so an empty file is read again for a moment.
std::string HolderOf(int aFile) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        char text[32] = {};
        const ssize_t size = pread(aFile, text, sizeof text - 1, 0);
        std::string holder = size > 0 ? std::string(text, static_cast<std::size_t>(size)) : "";
        holder = holder.substr(0, holder.find('\n'));
        if (!holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos) {
            return "process " + holder;
        }
        usleep(5000);
    }
    return "another process";
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& aFolder) {
    const auto path = aFolder / FILE_NAME;
    int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        _problem = "cannot open " + path.string() + ": " + std::strerror(errno);
        return;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        _problem = errno == EWOULDBLOCK
                       ? "the data folder " + aFolder.string() + " is in use by " + HolderOf(file) +
                             " (which holds " + path.string() +
                             "); stop it or give another --data-dir"
                       : "cannot lock " + path.string() + ": " + std::strerror(errno);
        close(file);
        return;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Only the message of a second process depends on this, so a failed write is let go.
    // Written over the old id before the file is cut to it, so that a reader never finds the
    // file empty once an id was in it.
    const bool noted =
        pwrite(file, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()) &&
        ftruncate(file, static_cast<off_t>(pid.size())) == 0;
    static_cast<void>(noted);
    _file = file;
}

DataFolderLock::~DataFolderLock() {
    // The file stays on disk; its presence alone locks nothing.
    if (_file >= 0) {
        close(_file);
    }
}

} // namespace Korvel::DownloadManagement
