#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The one way an output file is written: whole or not at all.
// - A regular file, or nothing yet, at the path: the bytes go to a unique temporary file beside
//   it, which replaces the file only when every write, the flush to disk and the close
//   succeeded. A symbolic link is followed: its target is replaced and the link stays.
// - A character device or a FIFO (/dev/null, a named pipe) is what the user asked to write to:
//   written through, with every write checked. A FIFO that nobody reads is refused.
// - A folder, a block device or a socket is refused at Open.
// On any failure the reason carries the system's words, the temporary file is removed and
// what was there before is kept. An OutputFile that goes without Commit leaves nothing behind.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens aPath for writing, so that a missing or unwritable folder shows before any work;
    // false with aError saying why (without the path).
    bool Open(const std::filesystem::path& aPath, std::string& aError);
    // Writes through to the process's standard output, which stays open.
    void OpenStandardOutput();

    // Appends aBytes (buffered); false from the first failed write on, when later writes do
    // nothing and Commit reports that failure.
    bool Write(std::string_view aBytes);
    // Overwrites bytes written earlier at aOffset from the start, e.g. a header whose sizes
    // are known last. The target must be seekable (see IsSeekable).
    bool WriteAt(std::uint64_t aOffset, std::string_view aBytes);
    // False for a FIFO or a pipe, where WriteAt cannot go back.
    bool IsSeekable() const;
    std::uint64_t Size() const { return _size; } // bytes written so far

    // Flushes, closes and puts the file in place; false with aError, the earlier file kept.
    bool Commit(std::string& aError);
    // Drops what was written: the temporary file goes, the earlier file stays.
    void Abandon();
    bool IsOpen() const { return _descriptor >= 0; }
    // The file that is written, links followed ("standard output" for that).
    const std::filesystem::path& Path() const { return _target; }

    // aBytes as the whole of aPath; the reason when it failed.
    static std::optional<std::string> WriteWhole(const std::filesystem::path& aPath,
                                                 std::string_view aBytes);
    // Whether aPath could be written, without touching what is there; the reason when not.
    static std::optional<std::string> Check(const std::filesystem::path& aPath);

private:
    bool FlushBuffer();
    bool Fail(const std::string& aWhat); // records the first failure with errno's reason
    void Close();

    int _descriptor = -1;
    bool _isStandardOutput = false;
    std::filesystem::path _target;    // the file that is replaced, links followed
    std::filesystem::path _temporary; // empty when written through
    std::string _buffer;
    std::uint64_t _size = 0;
    std::optional<std::string> _failure;
};

} // namespace Engine
