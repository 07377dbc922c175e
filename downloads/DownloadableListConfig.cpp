#include "downloads/DownloadableListConfig.h"

#include <fstream>
#include <set>

namespace Korvel::DownloadManagement {

namespace {

using ConfigError = DownloadableListConfig::ReadError;

void RejectUnknownMembers(const nlohmann::json& aObject, const std::set<std::string>& aKnown,
                          const std::string& aPointer) {
    for (const auto& [key, value] : aObject.items()) {
        if (!aKnown.contains(key)) {
            std::vector<std::string> names(aKnown.begin(), aKnown.end());
            std::string nearest = Engine::NearestName(key, names);
            throw ConfigError{aPointer + "/" + key,
                              "unknown member \"" + key + "\"" +
                                  (nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)")};
        }
    }
}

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
    bool ok = false;
    const char* expected = "";
    if constexpr (std::is_same_v<T, std::string>) {
        ok = found->is_string();
        expected = "a string";
    } else if constexpr (std::is_same_v<T, bool>) {
        ok = found->is_boolean();
        expected = "true or false";
    } else {
        ok = found->is_number_integer();
        expected = "an integer";
    }
    if (!ok) {
        throw ConfigError{pointer, std::string("expected ") + expected + ", found " +
                                       Engine::JsonTypeName(*found)};
    }
    aOut = found->get<T>();
}

DownloadableConfig ReadDownloadable(const nlohmann::json& aValue, const std::string& aPointer) {
    if (!aValue.is_object()) {
        throw ConfigError{aPointer, "expected an object, found " + Engine::JsonTypeName(aValue)};
    }
    RejectUnknownMembers(
        aValue, {"Id", "URL", "fileName", "description", "Priority", "InternalFile"}, aPointer);
    DownloadableConfig entry;
    ReadMember(aValue, "Id", entry.Id, true, aPointer);
    ReadMember(aValue, "URL", entry.URL, true, aPointer);
    ReadMember(aValue, "fileName", entry.fileName, true, aPointer);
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
    int maxActive = 0;
    if (aValue.contains("MaxActiveDownloads")) {
        ReadMember(aValue, "MaxActiveDownloads", maxActive, true, "");
        list.MaxActiveDownloads = maxActive;
    }
    auto downloadables = aValue.find("Downloadables");
    if (downloadables == aValue.end()) {
        throw ConfigError{"/Downloadables", "missing required member"};
    }
    if (!downloadables->is_array()) {
        throw ConfigError{"/Downloadables",
                          "expected an array, found " + Engine::JsonTypeName(*downloadables)};
    }
    for (std::size_t i = 0; i < downloadables->size(); ++i) {
        list.Downloadables.push_back(
            ReadDownloadable((*downloadables)[i], "/Downloadables/" + std::to_string(i)));
    }
    return list;
}

} // namespace

DownloadableConfig* DownloadableListConfig::GetDownloadableById(const std::string& aId) {
    for (auto& entry : Downloadables) {
        if (entry.Id == aId) {
            return &entry;
        }
    }
    return nullptr;
}

std::shared_ptr<DownloadableListConfig>
DownloadableListConfig::FromJson(const nlohmann::json& aValue, ReadError& aError) {
    try {
        return std::make_shared<DownloadableListConfig>(ReadList(aValue));
    } catch (const ConfigError& error) {
        aError = error;
        return nullptr;
    }
}

std::shared_ptr<DownloadableListConfig>
DownloadableListConfig::LoadFile(const std::filesystem::path& aFile, std::string& aError) {
    std::ifstream in(aFile);
    if (!in) {
        aError = "download list " + aFile.string() + ": cannot be opened";
        return nullptr;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
        aError = "download list " + aFile.string() + ": not JSON: " + error.what();
        return nullptr;
    }
    ReadError problem;
    auto list = FromJson(document, problem);
    if (!list) {
        aError = "download list " + aFile.string() + ":" +
                 (problem.Pointer.empty() ? "/" : problem.Pointer) + ": " + problem.Message;
    }
    return list;
}

} // namespace Korvel::DownloadManagement

void Engine::FieldCodec<std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>>::Read(
    const nlohmann::json& aValue,
    std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>& aOut,
    SceneReadContext& aContext, const std::string& aPointer) {
    using Korvel::DownloadManagement::DownloadableListConfig;
    if (aValue.is_null()) {
        aOut = nullptr;
        return;
    }
    if (aValue.is_object() && aValue.size() == 1 && aValue.contains("file")) {
        if (!aValue["file"].is_string()) {
            FailExpected(aPointer + "/file", "a file name", aValue["file"]);
        }
        std::filesystem::path file = aValue["file"].get<std::string>();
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
    aOut = DownloadableListConfig::FromJson(aValue, error);
    if (!aOut) {
        throw SceneValueError(aPointer + error.Pointer, error.Message);
    }
}
