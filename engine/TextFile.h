#pragma once

#include <filesystem>
#include <string>

namespace Engine {

// The whole file's bytes into aText; false (aText untouched) when it cannot be opened.
bool ReadTextFile(const std::filesystem::path& aFile, std::string& aText);

} // namespace Engine
