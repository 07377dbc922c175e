#include "engine/platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Engine {

namespace {

std::string SystemError(const std::string& aWhat) {
    return aWhat + ": " + std::strerror(errno);
}

bool WriteAll(int aFile, const std::string& aText) {
    std::size_t written = 0;
    while (written < aText.size()) {
        ssize_t count = ::write(aFile, aText.data() + written, aText.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The rest of an open file from its start: a buffer of the size it has now, then whatever
// follows (a file may grow, and some report no size). False on a read error, with aText
// holding what was read.
bool ReadOpenFile(int aFile, std::size_t aSize, std::string& aText) {
    std::string text(aSize, '\0');
    std::size_t length = 0;
    std::array<char, 4096> more{};
    bool isRead = true;
    while (true) {
        const bool isIntoText = length < text.size();
        char* into = isIntoText ? text.data() + length : more.data();
        const std::size_t room = isIntoText ? text.size() - length : more.size();
        const ssize_t count = ::read(aFile, into, room);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            isRead = count == 0;
            break;
        }
        if (!isIntoText) {
            text.append(more.data(), static_cast<std::size_t>(count));
        }
        length += static_cast<std::size_t>(count);
    }
    text.resize(length);
    aText = std::move(text);
    return isRead;
}

} // namespace

FileRead ReadWholeFile(const std::filesystem::path& aFile, std::string& aText) {
    const int file = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return FileRead::NOT_OPENED;
    }
    struct stat status {};
    const bool hasStatus = ::fstat(file, &status) == 0;
    if (hasStatus && S_ISDIR(status.st_mode)) {
        ::close(file);
        aText.clear();
        return FileRead::DIRECTORY;
    }
    const std::size_t size =
        hasStatus && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    const bool isRead = ReadOpenFile(file, size, aText);
    ::close(file);
    return isRead ? FileRead::READ : FileRead::READ_FAILED;
}

bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText) {
    return ReadWholeFile(aFile, aText) != FileRead::NOT_OPENED;
}

std::optional<std::string> WriteTextFileAtomically(const std::filesystem::path& aFile,
                                                   const std::string& aText) {
    std::string tempName = aFile.string() + ".tmp-XXXXXX";
    std::vector<char> tempPath(tempName.begin(), tempName.end());
    tempPath.push_back('\0');
    int file = ::mkstemp(tempPath.data());
    if (file < 0) {
        return SystemError("creating a temporary file beside it");
    }
    std::optional<std::string> failure;
    if (!WriteAll(file, aText)) {
        failure = SystemError("writing the temporary file");
    } else if (::fsync(file) != 0) {
        failure = SystemError("flushing the temporary file");
    }
    if (::close(file) != 0 && !failure) {
        failure = SystemError("closing the temporary file");
    }
    if (!failure && ::rename(tempPath.data(), aFile.c_str()) != 0) {
        failure = SystemError("renaming the temporary file over it");
    }
    if (failure) {
        ::unlink(tempPath.data());
        return failure;
    }
    FlushFolder(aFile.parent_path());
    return std::nullopt;
}

void FlushFolder(const std::filesystem::path& aFolder) {
    const std::filesystem::path folder = aFolder.empty() ? "." : aFolder;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace Engine
