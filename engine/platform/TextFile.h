#pragma once

#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>

namespace Engine {

// How a read of a whole file ended.
enum class FileRead { READ, NOT_OPENED, DIRECTORY, READ_FAILED, TOO_LARGE };

// What an input file may hold at most: far more than any scene, picture or sound of ours, far
// less than a machine's memory, so that a device such as /dev/zero or a huge file is refused.
constexpr std::size_t kMostInputBytes = std::size_t{1} << 28; // 256 MiB

// The whole file's bytes into aText, with one open, one status and the reads. aText is left
// untouched when the file cannot be opened or holds more than aMostBytes (a device or a pipe
// is read up to that); it is empty for a directory and holds what was read before a read
// failed.
FileRead ReadWholeFile(const std::filesystem::path& aFile, std::string& aText,
                       std::size_t aMostBytes = kMostInputBytes);

// The whole file's bytes into aText; false (aText untouched) when it cannot be opened or is
// larger than kMostInputBytes. A directory reads as empty, and a read that fails part way gives
// what it read.
bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText);

// Replaces aFile with aText so that a crash at any moment leaves either the old or the new
// file whole, as OutputFile writes every output. Returns what failed, or nothing when aFile
// now holds aText.
std::optional<std::string> WriteTextFileAtomically(const std::filesystem::path& aFile,
                                                   const std::string& aText);

// Flushes aFolder's entries to disk, so that a rename or creation in it survives a power loss.
// Best effort: the files themselves are complete whether or not this succeeds.
void FlushFolder(const std::filesystem::path& aFolder);

} // namespace Engine
