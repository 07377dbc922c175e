#pragma once

#include "engine/core/Scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The one current scene of the process. Installing replaces it: every object of the old scene
// is destroyed, scene time restarts at 0 and the new scene begins. Scene files are read by
// `SceneLoader` (engine/scenefile), which installs what it read.
class SceneManager {
public:
    // The current scene; an empty running scene before anything is loaded.
    static Scene& Current();
    // Makes a scene built in code current, now.
    static void Install(std::unique_ptr<Scene> aScene);
    // Destroys the current scene (every destruction step runs); the next Current() is empty.
    static void Unload();
    // Reloads the scene of that name (a scene loaded before from a file) at the end of the frame.
    static void LoadScene(const std::string& aName);
    static void ReloadActiveScene();
    static const std::string& ActiveSceneName();

    // Reads a scene file and makes it current, or returns false with aError. The scene file
    // library's `SceneLoader` gives it on its first load, so the frame's reloads by name read
    // files without the core knowing their format.
    using FileLoader = bool (*)(const std::filesystem::path& aFile, std::string& aError);
    static void SetFileLoader(FileLoader aLoader);
    // Called after every load, once the new scene has begun; for the trace.
    static void SetLoadObserver(std::function<void(const Scene&)> aObserver);

    // Frame loop only: carries out a load requested during the frame.
    static void ApplyPendingLoad();
};

} // namespace Engine
