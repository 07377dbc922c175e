/*
 * Keeps one copy of the settings file in memory and writes it out whole after each change. Reads
 * and changes go through Loaded, which compares the current file path with the one the copy came
 * from and loads again when they differ. Change marks the copy unsaved and tries to write it; a
 * failed write leaves the mark for the next change or Save. A file that cannot be used is renamed
 * aside, or protected from writing when the rename fails.
 */
#include "engine/platform/StoredSettings.h"

#include "engine/core/Errors.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/TextFile.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace Engine {

namespace {
struct Settings {
    // Without a value it equals no path, so the first access after start-up or a reset loads the
    // file.
    std::optional<std::string> LoadedFrom; // the file the values belong to
    std::map<std::string, std::string> Values;
    // Set by Change and cleared only by a write that succeeds or by a new load.
    bool IsUnsaved = false;
    // The file could not be read nor moved aside: writing would destroy it.
    bool IsFileProtected = false;
};

Settings gSettings;

const bool kReset = ProcessState::OnReset([] { gSettings = Settings{}; });

std::string Quoted(const std::string& aText) {
    return "\"" + aText + "\"";
}

std::string LocalTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Eight digits, a hyphen and six digits make 15 characters, which fit the buffer with their
    // terminator.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Reads the file as an object of strings; on failure returns what is wrong with it.
std::optional<std::string> ReadValues(const std::string& aPath,
                                      std::map<std::string, std::string>& aValues) {
    std::error_code error;
    // A status that cannot be read also ends here, since the call then answers false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(aPath, error)) {
        return "it is not a regular file";
    }
    std::string syntaxError;
    const std::shared_ptr<const JsonTree> parsed = JsonTree::ParseFile(aPath, syntaxError);
    if (!parsed) {
        return syntaxError;
    }
    const JsonValue& document = parsed->Root();
    if (!document.IsObject()) {
        return std::string("its top level is of type ") + document.KindName() + ", not object";
    }
    for (const JsonValue& value : document.Children()) {
        std::string key(value.Key());
        if (!value.IsString()) {
            return "the value of " + Quoted(key) + " at " +
                   parsed->Locate("/" + JsonPointerSegment(key)) + " is of type " +
                   value.KindName() + ", not string";
        }
        // Entries read before a bad one stay in aValues, so a caller must ignore the map when a
        // problem is returned, as Load does.
        aValues[key] = value.String();
    }
    return std::nullopt;
}

std::string FreeAsideName(const std::string& aPath) {
    const std::string base = aPath + ".corrupt-" + LocalTimeStamp();
    std::string candidate = base;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as a taken name; the rename
    // would otherwise replace it. The names tried are the base, then base-2, base-3 and so on.
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error));
         ++number) {
        candidate = base + "-" + std::to_string(number);
    }
    return candidate;
}

void KeepAside(const std::string& aPath, const std::string& aProblem) {
    const std::string aside = FreeAsideName(aPath);
    std::error_code error;
    std::filesystem::rename(aPath, aside, error);
    if (error) {
        // Load has already cleared the settings, so this flag lasts until the next load and makes
        // Write refuse.
        gSettings.IsFileProtected = true;
        Log::Error("stored settings " + Quoted(aPath) + " cannot be used: " + aProblem +
                   "; moving it to " + Quoted(aside) + " failed (" + error.message() +
                   "), so it is left as it is and no setting is stored until it is moved away");
        return;
    }
    Log::Warning("stored settings " + Quoted(aPath) + " cannot be used: " + aProblem +
                 "; kept it as " + Quoted(aside) + " and started with no settings");
}

void Load(const std::string& aPath) {
    gSettings = Settings{};
    // Set before reading, so a file that is missing or unusable is not tried again at every
    // access.
    gSettings.LoadedFrom = aPath;
    std::error_code error;
    // Having no file yet is normal and gives empty settings. A dangling link does count as present
    // and is then set aside as not a regular file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(aPath, error))) {
        return;
    }
    std::map<std::string, std::string> values;
    if (std::optional<std::string> problem = ReadValues(aPath, values)) {
        KeepAside(aPath, *problem);
        return;
    }
    gSettings.Values = std::move(values);
}

// The reference is to the one shared copy. Asking for the path also resolves the data folder,
// creating it on first use.
Settings& Loaded() {
    const std::string path = StoredSettings::FilePath();
    if (gSettings.LoadedFrom != path) {
        Load(path);
    }
    return gSettings;
}

bool Write(Settings& aSettings) {
    // Requires settings that came from Loaded, which is what gives LoadedFrom its value.
    const std::string& path = *aSettings.LoadedFrom;
    if (aSettings.IsFileProtected) {
        Log::Error("stored settings not saved: " + Quoted(path) +
                   " could not be read nor moved aside; move it away and restart");
        return false;
    }
    // The map is ordered by key, so equal values give equal text. dump throws on invalid UTF-8,
    // which SetStrings keeps out beforehand.
    const std::string text = nlohmann::json(aSettings.Values).dump(4) + "\n";
    if (std::optional<std::string> failure = WriteTextFileAtomically(path, text)) {
        Log::Error("stored settings not saved to " + Quoted(path) + ": " + *failure +
                   "; the values are kept in memory and the next change tries again");
        return false;
    }
    aSettings.IsUnsaved = false;
    return true;
}

void Change(Settings& aSettings) {
    // Marked before the write, so a failure needs no further step: Write logs it and the mark
    // stays.
    aSettings.IsUnsaved = true;
    Write(aSettings);
}

void RequireUtf8(const std::string& aText, const char* aRole, const std::string& aKey) {
    try {
        // Building the JSON value checks nothing; it is dump that throws type_error on invalid
        // UTF-8. Its text is not needed.
        static_cast<void>(nlohmann::json(aText).dump());
    } catch (const nlohmann::json::type_error&) {
        throw ArgumentError(std::string("stored settings: the ") + aRole + " of key " +
                            Quoted(aKey) + " is not valid UTF-8 text and cannot be stored");
    }
}
} // namespace

std::string StoredSettings::GetString(const std::string& aKey, const std::string& aDefault) {
    const Settings& settings = Loaded();
    auto found = settings.Values.find(aKey);
    return found == settings.Values.end() ? aDefault : found->second;
}

void StoredSettings::SetString(const std::string& aKey, const std::string& aValue) {
    SetStrings({{aKey, aValue}});
}

void StoredSettings::SetStrings(const std::vector<std::pair<std::string, std::string>>& aValues) {
    // Every pair is checked before any is stored, so a throw leaves both the memory and the file
    // as they were.
    for (const auto& [key, value] : aValues) {
        RequireUtf8(key, "name", key);
        RequireUtf8(value, "value", key);
    }
    Settings& settings = Loaded();
    bool isChanged = false;
    for (const auto& [key, value] : aValues) {
        // try_emplace leaves an existing entry alone. With "a" stored as "1", setting "1" changes
        // nothing and writes nothing, while "2" replaces it. If a key comes twice in the list, the
        // later value stays.
        auto [entry, isNew] = settings.Values.try_emplace(key, value);
        if (isNew || entry->second != value) {
            entry->second = value;
            isChanged = true;
        }
    }
    if (isChanged) {
        Change(settings);
    }
}

bool StoredSettings::HasKey(const std::string& aKey) {
    return Loaded().Values.contains(aKey);
}

void StoredSettings::DeleteKey(const std::string& aKey) {
    Settings& settings = Loaded();
    // Deleting an absent key does not touch the file.
    if (settings.Values.erase(aKey) > 0) {
        Change(settings);
    }
}

bool StoredSettings::Save() {
    Settings& settings = Loaded();
    // With nothing unsaved this answers true without writing.
    return !settings.IsUnsaved || Write(settings);
}

std::string StoredSettings::FilePath() {
    return Platform::PersistentDataPath() + "/" + FILE_NAME;
}

} // namespace Engine
