/*
 * Turns the JSON of a download list into a DownloadableListConfig, or into an error that names the
 * offending value. FromText, LoadFile and the scene field codec at the end all pass their parsed
 * JSON to FromJson, which runs ReadList. The helpers below it stop at the first problem by
 * throwing a ConfigError holding a JSON pointer ("" for the root) and a message. FromJson catches
 * that and returns null with the error filled in, so callers test the pointer they get back; the
 * codec turns a null into a SceneValueError.
 */
#include "downloads/DownloadableListConfig.h"

#include "downloads/PlainFileName.h"
#include "engine/platform/JsonTree.h"

#include <climits>
#include <map>
#include <set>

namespace Korvel::DownloadManagement {

namespace {

using ConfigError = DownloadableListConfig::ReadError;

// Members are matched exactly, case included, and the known names are also passed on to build the
// spelling hint in the message.
void RejectUnknownMembers(const nlohmann::json& aObject, const std::set<std::string>& aKnown,
                          const std::string& aPointer) {
    for (const auto& [key, value] : aObject.items()) {
        if (!aKnown.contains(key)) {
            std::vector<std::string> names(aKnown.begin(), aKnown.end());
            throw ConfigError{aPointer + "/" + key,
                              "unknown member \"" + key + "\"" + Engine::DidYouMean(key, names)};
        }
    }
}

// The type of aOut selects the JSON type that is accepted. An absent optional member leaves aOut
// untouched, so the default set by the caller's struct stands. An explicit null counts as present
// and fails the type check.
template <class T>
void ReadMember(const nlohmann::json& aObject, const char* aKey, T& aOut, bool aRequired,
                const std::string& aPointer) {
    const std::string pointer = aPointer + "/" + aKey;
    auto found = aObject.find(aKey);
    if (found == aObject.end()) {
        if (aRequired) {
            throw ConfigError{pointer, "missing required member"};
        }
        return;
    }
    // For integers, 5.0 is refused because it is parsed as floating point, and 9223372036854775808
    // because it is one above INT64_MAX and would not survive the conversion to a signed value.
    bool ok = false;
    const char* expected = "";
    if constexpr (std::is_same_v<T, std::string>) {
        ok = found->is_string();
        expected = "a string";
    } else if constexpr (std::is_same_v<T, bool>) {
        ok = found->is_boolean();
        expected = "true or false";
    } else {
        // Larger than any integer the JSON reader holds: it reads those as floating point.
        ok = found->is_number_integer() &&
             !(found->is_number_unsigned() && found->template get<std::uint64_t>() > INT64_MAX);
        expected = "a 64-bit integer";
    }
    if (!ok) {
        // A wrong number is quoted by value, anything else by its type, as in "expected a 64-bit
        // integer, found 1.5".
        throw ConfigError{pointer,
                          std::string("expected ") + expected + ", found " +
                              (found->is_number() ? found->dump() : Engine::JsonTypeName(*found))};
    }
    aOut = found->get<T>();
}

// Two entries with one Id or one file would share a record or overwrite each other's file.
void RejectRepeat(std::map<std::string, std::string>& aFirst, const std::string& aValue,
                  const std::string& aPointer, const char* aMember) {
    // emplace keeps an existing entry, so first->second is still the pointer of the earlier use.
    // With the same Id in entries 0 and 2, the error is placed at /Downloadables/2/Id and mentions
    // /Downloadables/0/Id.
    auto [first, isNew] = aFirst.emplace(aValue, aPointer);
    if (!isNew) {
        throw ConfigError{aPointer, std::string("the ") + aMember + " \"" + aValue +
                                        "\" is already used at " + first->second};
    }
}

DownloadableConfig ReadDownloadable(const nlohmann::json& aValue, const std::string& aPointer) {
    if (!aValue.is_object()) {
        throw ConfigError{aPointer, "expected an object, found " + Engine::JsonTypeName(aValue)};
    }
    // Runs before the required members are read, so a misspelt "Url" is reported as unknown, with
    // a hint, rather than as a missing "URL".
    RejectUnknownMembers(
        aValue, {"Id", "URL", "fileName", "description", "Priority", "InternalFile"}, aPointer);
    DownloadableConfig entry;
    ReadMember(aValue, "Id", entry.Id, true, aPointer);
    ReadMember(aValue, "URL", entry.URL, true, aPointer);
    ReadMember(aValue, "fileName", entry.fileName, true, aPointer);
    // An empty result means the name is acceptable; otherwise the text completes the sentence
    // begun by the quoted name.
    if (const auto problem = FileNameProblem(entry.fileName); !problem.empty()) {
        throw ConfigError{aPointer + "/fileName", "\"" + entry.fileName + "\" " + problem};
    }
    ReadMember(aValue, "description", entry.description, false, aPointer);
    ReadMember(aValue, "Priority", entry.Priority, false, aPointer);
    ReadMember(aValue, "InternalFile", entry.InternalFile, false, aPointer);
    return entry;
}

DownloadableListConfig ReadList(const nlohmann::json& aValue) {
    if (!aValue.is_object()) {
        throw ConfigError{"", "expected an object, found " + Engine::JsonTypeName(aValue)};
    }
    RejectUnknownMembers(aValue, {"MaxActiveDownloads", "Downloadables"}, "");
    DownloadableListConfig list;
    std::int64_t maxActive = 0;
    // The range check applies only to a value that was given: without the member, maxActive stays
    // 0, which would fail it, and the list keeps its own default.
    if (aValue.contains("MaxActiveDownloads")) {
        ReadMember(aValue, "MaxActiveDownloads", maxActive, true, "");
        if (maxActive < 1 || maxActive > DownloadableListConfig::MAX_ACTIVE_DOWNLOADS) {
            throw ConfigError{"/MaxActiveDownloads",
                              std::to_string(maxActive) + " is out of range; give 1 to " +
                                  std::to_string(DownloadableListConfig::MAX_ACTIVE_DOWNLOADS)};
        }
        // Narrowed only after the range check on the 64-bit value; cast first, 4294967297 would
        // become 1 with a 32-bit int and pass.
        list.MaxActiveDownloads = static_cast<int>(maxActive);
    }
    auto downloadables = aValue.find("Downloadables");
    // The member must be there, but an empty array is accepted and gives a list without entries.
    if (downloadables == aValue.end()) {
        throw ConfigError{"/Downloadables", "missing required member"};
    }
    if (!downloadables->is_array()) {
        throw ConfigError{"/Downloadables",
                          "expected an array, found " + Engine::JsonTypeName(*downloadables)};
    }
    std::map<std::string, std::string> firstIds;
    std::map<std::string, std::string> firstNames;
    for (std::size_t i = 0; i < downloadables->size(); ++i) {
        const std::string pointer = "/Downloadables/" + std::to_string(i);
        list.Downloadables.push_back(ReadDownloadable((*downloadables)[i], pointer));
        const auto& entry = list.Downloadables.back();
        RejectRepeat(firstIds, entry.Id, pointer + "/Id", "Id");
        RejectRepeat(firstNames, entry.fileName, pointer + "/fileName", "fileName");
    }
    return list;
}

} // namespace

// The result points into this list's own entries: writing through it changes the list, and it must
// not outlive it. Null means no entry has that Id.
DownloadableConfig* DownloadableListConfig::GetDownloadableById(const std::string& aId) {
    for (auto& entry : Downloadables) {
        if (entry.Id == aId) {
            return &entry;
        }
    }
    return nullptr;
}

// aError is written only on failure. Exceptions other than ConfigError pass through to the caller.
std::shared_ptr<DownloadableListConfig>
DownloadableListConfig::FromJson(const nlohmann::json& aValue, ReadError& aError) {
    try {
        return std::make_shared<DownloadableListConfig>(ReadList(aValue));
    } catch (const ConfigError& error) {
        aError = error;
        return nullptr;
    }
}

std::shared_ptr<DownloadableListConfig> DownloadableListConfig::FromText(const std::string& aText,
                                                                         ReadError& aError) {
    std::string syntaxError;
    const auto document = Engine::JsonTree::Parse(aText, syntaxError);
    if (!document) {
        aError = {"", syntaxError};
        return nullptr;
    }
    return FromJson(document->Root().ToJson(), aError);
}

std::shared_ptr<DownloadableListConfig>
DownloadableListConfig::LoadFile(const std::filesystem::path& aFile, std::string& aError) {
    const std::string where = "download list " + aFile.string() + ":";
    std::string syntaxError;
    const auto document = Engine::JsonTree::ParseFile(aFile, syntaxError);
    if (!document) {
        aError = where + " " + syntaxError;
        return nullptr;
    }
    ReadError problem;
    // Calls FromJson directly instead of going through FromText because the parsed document is
    // still needed afterwards, to turn the error's pointer into a place in the file.
    auto list = FromJson(document->Root().ToJson(), problem);
    if (!list) {
        aError = where + document->Locate(problem.Pointer) + ": " + problem.Message;
    }
    return list;
}

} // namespace Korvel::DownloadManagement

// Accepts three forms: null for no list, an object whose sole member is "file" for a list kept in
// its own file, and otherwise the list written inline.
void Engine::FieldCodec<std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>>::Read(
    const JsonValue& aValue,
    std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>& aOut,
    SceneReadContext& aContext, const std::string& aPointer) {
    using Korvel::DownloadManagement::DownloadableListConfig;
    if (aValue.IsNull()) {
        aOut = nullptr;
        return;
    }
    const JsonValue* named = aValue.Find("file");
    // With other members beside it, "file" does not select a file: the object is read as an inline
    // list, where "file" is rejected as unknown.
    if (named && aValue.Size() == 1) {
        if (!named->IsString()) {
            FailExpected(aPointer + "/file", "a file name", *named);
        }
        std::filesystem::path file(named->String());
        // Relative names are resolved against the assets folder, not the working directory;
        // absolute ones are used as they are.
        if (file.is_relative()) {
            file = aContext.Assets.Folder() / file;
        }
        std::string error;
        aOut = DownloadableListConfig::LoadFile(file, error);
        if (!aOut) {
            throw SceneValueError(aPointer + "/file", error);
        }
        return;
    }
    DownloadableListConfig::ReadError error;
    aOut = DownloadableListConfig::FromJson(aValue.ToJson(), error);
    if (!aOut) {
        // The error's pointer is relative to the list, so the field's own pointer goes in front:
        // "/a" and "/Downloadables/0/URL" give "/a/Downloadables/0/URL".
        throw SceneValueError(aPointer + error.Pointer, error.Message);
    }
}
