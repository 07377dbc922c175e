#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Engine {

// String values by key that outlive the process, kept in one JSON object of strings, the file
// FILE_NAME in the persistent data folder (Platform::PersistentDataPath()).
// - Loaded on first access, and again after a process reset or when the data folder changes
//   (values that could not be written to the previous folder are then dropped).
// - Every change is written at once and atomically: a temporary file in the same folder,
//   flushed to disk, then renamed over the file; a reader never sees a half-written file.
// - A file that is not such an object is renamed aside to "<file>.corrupt-<local time>" (with
//   "-2", "-3"... appended rather than replace an earlier one), reported with a warning, and the
//   settings start empty. If it cannot be moved aside, it is left untouched and nothing is
//   written until the next load.
// - A failed write is logged at error level; the values stay in memory and the next change or
//   Save() tries again.
// Main thread only.
class StoredSettings {
public:
    static constexpr const char* FILE_NAME = "settings.json";

    static std::string GetString(const std::string& aKey, const std::string& aDefault = "");
    // Throws ArgumentError when the key or the value is not valid UTF-8.
    static void SetString(const std::string& aKey, const std::string& aValue);
    // Several values at once, in one write: the file holds all of them or none.
    static void SetStrings(const std::vector<std::pair<std::string, std::string>>& aValues);
    static bool HasKey(const std::string& aKey);
    static void DeleteKey(const std::string& aKey);
    // Writes what an earlier failed write left unsaved; true when the file holds every value.
    static bool Save();

    // The file of the current data folder.
    static std::string FilePath();
};

} // namespace Engine
