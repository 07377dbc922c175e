/*
 * Tries for the lock without waiting, notes this process's id in the file and keeps the open
 * descriptor, which is what carries the lock. _file is set only after flock has succeeded, so a
 * failure leaves it at -1 and puts the reason in _problem.
 */
#include "downloads/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Korvel::DownloadManagement {

namespace {

// Reads at most 31 bytes, so "4711\n" gives "process 4711"; an empty or unreadable file gives
// "another process".
std::string HolderOf(int aFile) {
    char text[32] = {};
    const ssize_t size = pread(aFile, text, sizeof text - 1, 0);
    std::string holder = size > 0 ? std::string(text, static_cast<std::size_t>(size)) : "";
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) {
        holder.pop_back();
    }
    return holder.empty() ? "another process" : "process " + holder;
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& aFolder) {
    const auto path = aFolder / FILE_NAME;
    // No O_TRUNC: the file is opened before it is locked, and truncating would wipe the holder's
    // id. O_CLOEXEC keeps programs started by exec from inheriting the lock.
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
    const bool noted = ftruncate(file, 0) == 0 &&
                       pwrite(file, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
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
