#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// How a read of a whole file ended.
enum class FileRead { READ, NOT_OPENED, DIRECTORY, READ_FAILED };

// The whole file's bytes into aText, with one open, one status and the reads. aText is left
// untouched when the file cannot be opened; it is empty for a directory and holds what was
// read before a read failed.
FileRead ReadWholeFile(const std::filesystem::path& aFile, std::string& aText);

// The whole file's bytes into aText; false (aText untouched) when it cannot be opened. A
// directory reads as empty, and a read that fails part way gives what it read.
bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText);

// Replaces aFile with aText so that a crash at any moment leaves either the old or the new
// file whole: written to a unique temporary file beside it, flushed to disk, renamed over it,
// the folder flushed. Returns what failed, or nothing when aFile now holds aText.
std::optional<std::string> WriteTextFileAtomically(const std::filesystem::path& aFile,
                                                   const std::string& aText);

// Flushes aFolder's entries to disk, so that a rename or creation in it survives a power loss.
// Best effort: the files themselves are complete whether or not this succeeds.
void FlushFolder(const std::filesystem::path& aFolder);

} // namespace Engine
