/*
 * Gives a test its own uniquely named directory for as long as the object lives, with helpers to
 * list, write and read files. Write and Read take full paths, which operator/ builds from a name.
 */
#pragma once

#include "tests/support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Testing {

// A fresh folder under the test's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / "ostmere-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated
        // buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        _path = buffer.data();
    }
    ~TempFolder() {
        std::error_code error;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(_path, error);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& aName) const { return _path + "/" + aName; }

    // Names of the entries directly inside, sorted.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Replaces an existing file; the temporary stream closes at the end of the statement, so a
    // following Read sees the contents.
    static void Write(const std::string& aPath, const std::string& aContents) {
        std::ofstream(aPath, std::ios::binary) << aContents;
    }
    static std::string Read(const std::string& aPath) { return ReadFile(aPath); }

private:
    std::string _path;
};

} // namespace Testing
