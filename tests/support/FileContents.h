#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Testing {

// The file's bytes; empty when it cannot be opened.
inline std::string ReadFile(const std::filesystem::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace Testing
