#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// How reading a whole file went.
enum class TextFileStatus { READ, CANNOT_OPEN, CANNOT_READ };

// The whole file's bytes into aText; aText is untouched unless the status is READ.
TextFileStatus ReadWholeFile(const std::filesystem::path& aFile, std::string& aText);
// The same; false when the file cannot be opened or read.
bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText);

} // namespace Engine
