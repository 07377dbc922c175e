/*
 * Reads whole files into strings and replaces files atomically. A write goes to a new temporary
 * file beside the target, is flushed, and is then renamed over it, so a reader opening the path
 * finds the old content or the new, not a mixture. The folder is flushed last so that the rename
 * itself reaches the disk.
 */
#include "engine/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace Engine {

namespace {

std::string SystemError(const std::string& aWhat) {
    return aWhat + ": " + std::strerror(errno);
}

bool WriteAll(int aFile, const std::string& aText) {
    std::size_t written = 0;
    while (written < aText.size()) {
        // write may accept fewer bytes than asked, so the loop goes on from what was taken; an
        // interrupted call is simply repeated.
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

} // namespace

bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText) {
    std::ifstream in(aFile, std::ios::binary);
    if (!in) {
        return false;
    }
    // One read of the size the file has now, then whatever follows (all of it for a stream
    // that cannot seek, or a file that grew meanwhile).
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // A failed seek leaves an error flag that would make the reads below do nothing.
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        // Trims the zero padding if the file shrank after it was measured.
        text.resize(static_cast<std::size_t>(in.gcount()));
        in.clear();
    }
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    aText = std::move(text);
    return true;
}

std::optional<std::string> WriteTextFileAtomically(const std::filesystem::path& aFile,
                                                   const std::string& aText) {
    // The same folder means the same file system, which rename needs. mkstemp fills in the six X's
    // in place, hence the writable, null-terminated copy.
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
    // Closed on every path, but an earlier failure keeps its message.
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
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder = aFolder.empty() ? "." : aFolder;
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace Engine
