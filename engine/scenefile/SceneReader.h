#pragma once

#include "engine/platform/JsonTree.h"
#include "engine/core/Scene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A value that replaces a scene file's value before load: on the components of Type on the
// object at ObjectPath, or on every component of Type when ObjectPath is empty.
struct SceneOverride {
    std::string ObjectPath;
    std::string Type;
    std::string Field;
    std::shared_ptr<const JsonTree> Value;

    // Parses "[OBJECTPATH:]Type.Field=JSON"; on failure returns false with aError.
    static bool Parse(const std::string& aText, SceneOverride& aOut, std::string& aError);
};

// Reads a scene file (JSON with comments):
//   {"name": "ostmere", "assets": "assets",   // asset folder, relative to the file
//    "objects": [{"name": "Camera", "layer": 0, "active": true, "position": [0, 0, 0],
//                 "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                 "components": [{"type": "ViewInteractor", "Field": value, ...}],
//                 "children": [...]}]}
// A component of type "RectTransform" makes the object's transform a UI rectangle transform.
// The whole file is read, every object and component made and every value applied before the
// scene is returned; nothing runs until the scene begins. Any error gives no scene and a
// message naming the file, the JSON pointer, line and column and what was expected.
class SceneReader {
public:
    struct Result {
        std::unique_ptr<Scene> LoadedScene; // none on error
        std::string Error;
    };

    static Result ReadFile(const std::filesystem::path& aFile,
                           const std::vector<SceneOverride>& aOverrides = {});
    // aLabel names the text in messages; asset paths are relative to aBaseFolder.
    static Result ReadText(const std::string& aText, const std::string& aLabel,
                           const std::filesystem::path& aBaseFolder,
                           const std::vector<SceneOverride>& aOverrides = {});

private:
    static Result Read(const JsonTree& aDocument, const std::string& aLabel,
                       const std::filesystem::path& aBaseFolder,
                       const std::vector<SceneOverride>& aOverrides);
};

} // namespace Engine
