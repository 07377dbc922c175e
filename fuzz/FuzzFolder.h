#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of this fuzzing process's own, made at the first call, for targets that read files.
inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostmere-fuzz-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}
