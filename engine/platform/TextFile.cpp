/*
 * Reads whole files through POSIX descriptors under a byte limit, and leaves atomic writing to
 * OutputFile. ReadWholeFile opens the file and asks its status, then ReadOpenFile reads from the
 * same descriptor. The reported size only sets the first buffer: the read loop goes by the bytes
 * that really arrive.
 */
#include "engine/platform/TextFile.h"

#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Engine {

namespace {

// The rest of an open file from its start: a buffer of the size it has now, then whatever
// follows (a file may grow, and devices and pipes report no size), up to one byte past
// aMostBytes, which tells that there is too much.
FileRead ReadOpenFile(int aFile, std::size_t aSize, std::size_t aMostBytes, std::string& aText) {
    std::string text(aSize, '\0');
    std::size_t length = 0;
    std::array<char, 4096> more{};
    FileRead result = FileRead::READ;
    while (true) {
        // With a limit of 10 and a file of 10 bytes, one more read with room for 1 byte is made:
        // end of file gives READ, while another byte makes length 11 and gives TOO_LARGE.
        if (length > aMostBytes) {
            result = FileRead::TOO_LARGE;
            break;
        }
        const bool isIntoText = length < text.size();
        char* into = isIntoText ? text.data() + length : more.data();
        // The check above keeps this at 1 or more; a read of 0 bytes would look like the end of
        // the file.
        const std::size_t room =
            std::min(isIntoText ? text.size() - length : more.size(), aMostBytes + 1 - length);
        const ssize_t count = ::read(aFile, into, room);
        // A signal interrupted the read before any byte came, so it is simply repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            result = count == 0 ? FileRead::READ : FileRead::READ_FAILED;
            break;
        }
        if (!isIntoText) {
            // Reached only when length equals text.size(), so the new bytes join on without a gap.
            text.append(more.data(), static_cast<std::size_t>(count));
        }
        length += static_cast<std::size_t>(count);
    }
    // Cuts off the unused zeros when the file gave fewer bytes than its reported size.
    text.resize(length);
    aText = std::move(text);
    return result;
}

} // namespace

FileRead ReadWholeFile(const std::filesystem::path& aFile, std::string& aText,
                       std::size_t aMostBytes) {
    const int file = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return FileRead::NOT_OPENED;
    }
    struct stat status {};
    // Asked of the descriptor, not the path, so the status belongs to the file being read even if
    // the path is replaced meanwhile.
    const bool hasStatus = ::fstat(file, &status) == 0;
    if (hasStatus && S_ISDIR(status.st_mode)) {
        ::close(file);
        aText.clear();
        return FileRead::DIRECTORY;
    }
    const std::size_t size =
        hasStatus && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    // Refuses a large file before a buffer of its size is allocated.
    if (size > aMostBytes) {
        ::close(file);
        return FileRead::TOO_LARGE;
    }
    std::string text;
    const FileRead result = ReadOpenFile(file, size, aMostBytes, text);
    ::close(file);
    if (result != FileRead::TOO_LARGE) {
        aText = std::move(text);
    }
    return result;
}

bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText) {
    const FileRead result = ReadWholeFile(aFile, aText);
    return result != FileRead::NOT_OPENED && result != FileRead::TOO_LARGE;
}

std::optional<std::string> WriteTextFileAtomically(const std::filesystem::path& aFile,
                                                   const std::string& aText) {
    return OutputFile::WriteWhole(aFile, aText);
}

void FlushFolder(const std::filesystem::path& aFolder) {
    // The parent path of a bare file name is empty, which open would reject; it stands for the
    // current folder.
    const std::filesystem::path folder = aFolder.empty() ? "." : aFolder;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace Engine
