/*
 * Puts bytes into a file so that its earlier content stays until the new content is complete. Open
 * follows links, refuses targets that can't be written, and then opens either a device or FIFO
 * directly or a temporary file in the target's folder. Write gathers bytes in a buffer that
 * FlushBuffer empties into the descriptor, and Commit flushes, syncs, closes and renames in that
 * order. The first failure is kept in _failure, which turns later writes into no-ops, so a caller
 * may ignore the result of Write and check Commit alone. Abandon, which the destructor also runs,
 * closes the descriptor and unlinks a temporary file that was not renamed.
 */
#include "engine/platform/OutputFile.h"

#include "engine/platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace Engine {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMostLinks = 40; // as the kernel's own limit on a path's links

// Reads errno, so it must run before another call can change it.
std::string SystemReason(const std::string& aWhat) {
    return aWhat + ": " + std::strerror(errno);
}

// The file a path names once its links are followed; a link to nothing names the file it
// would create.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path aPath, std::string& aError) {
    // Up to 40 links are followed and the extra round looks at what the last one names; a 41st
    // link, or a loop, ends in ELOOP.
    for (int link = 0; link <= kMostLinks; ++link) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(aPath, error);
        // A missing path or a failed look is no symlink either, so it is returned as it stands and
        // the stat in Inspect reports the trouble.
        if (status.type() != std::filesystem::file_type::symlink) {
            return aPath;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(aPath, error);
        if (error) {
            aError = "reading the link: " + error.message();
            return std::nullopt;
        }
        // A relative target counts from the link's own folder, not the working directory:
        // /out/a.bin linking to data/b.bin gives /out/data/b.bin.
        aPath = target.is_absolute() ? target : aPath.parent_path() / target;
    }
    aError = "following its links: " + std::string(std::strerror(ELOOP));
    return std::nullopt;
}

// The mode a newly made file gets from this process: 0666 less the umask, which is read
// without setting it (umask() would change it for every thread for a moment).
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            // The field is octal: a umask of 0022 gives 0666 & ~0022 = 0644.
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 0644;
}

std::optional<std::string> RefusedKind(const struct stat& aStatus) {
    if (S_ISDIR(aStatus.st_mode)) {
        return "it is a folder; name a file in it";
    }
    if (S_ISBLK(aStatus.st_mode)) {
        return "it is a block device, which is only written by disk tools";
    }
    if (S_ISSOCK(aStatus.st_mode)) {
        return "it is a socket";
    }
    return std::nullopt;
}

struct Target {
    std::filesystem::path Path; // links followed
    bool Exists = false;
    bool IsWrittenThrough = false; // a character device or a FIFO
    struct stat Status {};
};

std::optional<Target> Inspect(const std::filesystem::path& aPath, std::string& aError) {
    if (aPath.empty()) {
        aError = "no file named";
        return std::nullopt;
    }
    std::optional<std::filesystem::path> path = FollowLinks(aPath, aError);
    if (!path) {
        return std::nullopt;
    }
    Target target;
    target.Path = *path;
    target.Exists = ::stat(path->c_str(), &target.Status) == 0;
    // ENOENT is the ordinary case of a file yet to be made; other errors, such as a folder that
    // may not be searched, end here.
    if (!target.Exists && errno != ENOENT) {
        aError = SystemReason("looking at it");
        return std::nullopt;
    }
    if (target.Exists) {
        if (std::optional<std::string> refused = RefusedKind(target.Status)) {
            aError = *refused;
            return std::nullopt;
        }
        target.IsWrittenThrough = S_ISCHR(target.Status.st_mode) || S_ISFIFO(target.Status.st_mode);
    }
    return target;
}

// Loops because write and pwrite may take fewer bytes than asked. With an offset the descriptor's
// own position stays put; without one the bytes go where it stands. On false, errno holds the
// reason.
bool WriteAllAt(int aDescriptor, std::string_view aBytes, std::optional<std::uint64_t> aOffset) {
    std::size_t written = 0;
    while (written < aBytes.size()) {
        const char* from = aBytes.data() + written;
        const std::size_t count = aBytes.size() - written;
        const ssize_t done =
            aOffset ? ::pwrite(aDescriptor, from, count, static_cast<off_t>(*aOffset + written))
                    : ::write(aDescriptor, from, count);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            // A result of 0 sets no errno, so EIO stands in to keep a stale reason out of the
            // message.
            if (done == 0) {
                errno = EIO;
            }
            return false;
        }
        written += static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

OutputFile::~OutputFile() {
    Abandon();
}

bool OutputFile::Open(const std::filesystem::path& aPath, std::string& aError) {
    Abandon();
    _failure.reset();
    _size = 0;
    std::optional<Target> target = Inspect(aPath, aError);
    if (!target) {
        return false;
    }
    _target = target->Path;
    if (target->IsWrittenThrough) {
        // Opening a FIFO for writing waits for a reader; without one, say so rather than hang.
        const bool isFifo = S_ISFIFO(target->Status.st_mode);
        // With O_NONBLOCK, opening a FIFO that has no reader fails at once with ENXIO. The flag is
        // cleared after opening, so that later writes wait for a slow reader instead of failing
        // with EAGAIN.
        _descriptor =
            ::open(_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (isFifo ? O_NONBLOCK : 0));
        if (_descriptor < 0) {
            aError =
                errno == ENXIO ? "it is a FIFO that no process reads" : SystemReason("opening it");
            return false;
        }
        ::fcntl(_descriptor, F_SETFL, ::fcntl(_descriptor, F_GETFL) & ~O_NONBLOCK);
        return true;
    }
    // Being in the target's folder keeps both names on one file system, which rename needs to
    // replace the file in one step.
    std::string pattern = _target.string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    _descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (_descriptor < 0) {
        // The path calls below may change errno, so it is saved and then restored for
        // SystemReason.
        const int reason = errno;
        std::error_code error;
        const std::filesystem::path folder =
            _target.parent_path().empty() ? "." : _target.parent_path();
        errno = reason;
        aError = reason == ENOENT && !std::filesystem::exists(folder, error)
                     ? "its folder does not exist"
                     : SystemReason("creating a temporary file beside it");
        return false;
    }
    // From here on Abandon has a file to remove. mkostemp creates it with mode 0600, hence the
    // change to the old file's mode or the usual one for a new file.
    _temporary = name.data();
    ::fchmod(_descriptor, target->Exists ? (target->Status.st_mode & 07777) : NewFileMode());
    return true;
}

void OutputFile::OpenStandardOutput() {
    Abandon();
    _failure.reset();
    _size = 0;
    // Text already printed through stdio must come out before bytes written straight to the
    // descriptor.
    std::fflush(stdout);
    _descriptor = STDOUT_FILENO;
    _isStandardOutput = true;
    _target = "standard output";
}

bool OutputFile::Fail(const std::string& aWhat) {
    if (!_failure) {
        _failure = SystemReason(aWhat);
    }
    return false;
}

// The buffer is emptied even when the write fails, since _failure then stops further output.
bool OutputFile::FlushBuffer() {
    if (_failure || _descriptor < 0) {
        return false;
    }
    const bool written = WriteAllAt(_descriptor, _buffer, std::nullopt);
    _buffer.clear();
    return written || Fail("writing");
}

bool OutputFile::Write(std::string_view aBytes) {
    if (_failure || _descriptor < 0) {
        return false;
    }
    _size += aBytes.size();
    if (_buffer.size() + aBytes.size() <= kBufferBytes) {
        _buffer.append(aBytes);
        return true;
    }
    // What is buffered goes first to keep the order. With 60000 bytes waiting, 10000 more would
    // pass 65536, so the 60000 are written and the 10000 start the new buffer.
    if (!FlushBuffer()) {
        return false;
    }
    if (aBytes.size() > kBufferBytes) {
        return WriteAllAt(_descriptor, aBytes, std::nullopt) || Fail("writing");
    }
    _buffer.assign(aBytes);
    return true;
}

bool OutputFile::WriteAt(std::uint64_t aOffset, std::string_view aBytes) {
    // The bytes to overwrite may still be in the buffer. pwrite leaves the file position alone, so
    // a later Write still appends at the end, and _size does not change.
    if (!FlushBuffer()) {
        return false;
    }
    return WriteAllAt(_descriptor, aBytes, aOffset) || Fail("writing");
}

bool OutputFile::IsSeekable() const {
    return _descriptor >= 0 && ::lseek(_descriptor, 0, SEEK_CUR) >= 0;
}

bool OutputFile::Commit(std::string& aError) {
    if (_descriptor < 0 && !_failure) {
        aError = "it was not opened";
        return false;
    }
    // The result can be ignored because a failure is recorded in _failure, checked below.
    FlushBuffer();
    if (!_failure && !_temporary.empty() && ::fsync(_descriptor) != 0) {
        Fail("flushing to disk");
    }
    if (!_isStandardOutput && _descriptor >= 0) {
        const int closed = ::close(_descriptor);
        // Cleared at once so that Close can't close the same number again, which another thread
        // may have been given since.
        _descriptor = -1;
        if (closed != 0 && errno != EINTR) {
            Fail("closing");
        }
    }
    // Renaming after the sync and close means the target's name never points to content that
    // failed to reach the disk.
    if (!_failure && !_temporary.empty() && ::rename(_temporary.c_str(), _target.c_str()) != 0) {
        Fail("putting the temporary file in its place");
    }
    if (_failure) {
        aError = *_failure;
        Abandon();
        return false;
    }
    if (!_temporary.empty()) {
        FlushFolder(_target.parent_path());
        // The temporary name no longer exists; clearing it keeps a later Abandon from unlinking
        // that path.
        _temporary.clear();
    }
    Close();
    return true;
}

void OutputFile::Close() {
    if (_descriptor >= 0 && !_isStandardOutput) {
        ::close(_descriptor);
    }
    _descriptor = -1;
    _isStandardOutput = false;
    _buffer.clear();
}

void OutputFile::Abandon() {
    Close();
    if (!_temporary.empty()) {
        ::unlink(_temporary.c_str());
        _temporary.clear();
    }
}

std::optional<std::string> OutputFile::WriteWhole(const std::filesystem::path& aPath,
                                                  std::string_view aBytes) {
    OutputFile file;
    std::string error;
    if (!file.Open(aPath, error)) {
        return error;
    }
    file.Write(aBytes);
    if (!file.Commit(error)) {
        return error;
    }
    return std::nullopt;
}

std::optional<std::string> OutputFile::Check(const std::filesystem::path& aPath) {
    std::string error;
    std::optional<Target> target = Inspect(aPath, error);
    if (!target) {
        return error;
    }
    if (target->IsWrittenThrough) {
        // Opening a device or a FIFO to try it may already be a write the user would notice.
        return std::nullopt;
    }
    // Opening creates the temporary file, which proves the folder can be written; the destructor
    // removes it on return.
    OutputFile file;
    if (!file.Open(aPath, error)) {
        return error;
    }
    return std::nullopt;
}

} // namespace Engine
