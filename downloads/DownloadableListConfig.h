#pragma once

#include "downloads/DownloadableConfig.h"
#include "engine/scenefile/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::DownloadManagement {

// The download queue's configuration asset. Its JSON form, in a file or inline in a scene:
//   {"MaxActiveDownloads": 2, "Downloadables": [{"Id": "...", "URL": "...", ...}, ...]}
// "MaxActiveDownloads" is optional; a scene sets the limit on the DownloadControlCenter and
// ignores the asset's, the `downloads` command takes it from the file.
class DownloadableListConfig {
public:
    // The most transfers at once that a list may ask for; the desktop service runs that many.
    static constexpr int MAX_ACTIVE_DOWNLOADS = 64;

    std::vector<DownloadableConfig> Downloadables;
    std::optional<int> MaxActiveDownloads;

    // The first entry whose Id equals aId exactly, or nullptr.
    DownloadableConfig* GetDownloadableById(const std::string& aId);

    struct ReadError {
        std::string Pointer; // JSON pointer of the bad value, relative to the list's value
        std::string Message;
    };
    // nullptr with aError describing the first bad value: a wrong type, a number out of
    // range, a MaxActiveDownloads outside 1 to MAX_ACTIVE_DOWNLOADS, a fileName that
    // FileNameProblem refuses, a repeated Id or fileName.
    static std::shared_ptr<DownloadableListConfig> FromJson(const nlohmann::json& aValue,
                                                            ReadError& aError);
    // The text of a list (JSON with comments); never throws. Text that is no JSON, a number
    // beyond a double (1e400) among it, is refused with its line and column and no pointer.
    static std::shared_ptr<DownloadableListConfig> FromText(const std::string& aText,
                                                            ReadError& aError);
    // nullptr with aError naming the file, and the JSON pointer, line and column of a bad
    // value.
    static std::shared_ptr<DownloadableListConfig> LoadFile(const std::filesystem::path& aFile,
                                                            std::string& aError);
};

} // namespace Korvel::DownloadManagement

// A scene gives the asset inline ({"Downloadables": [...]}) or as a file, {"file": "x.json"},
// relative to the scene's asset folder unless absolute.
template <>
struct Engine::FieldCodec<std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>> {
    static void Read(const JsonValue& aValue,
                     std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>& aOut,
                     SceneReadContext& aContext, const std::string& aPointer);
};
