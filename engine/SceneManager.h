#pragma once

#include "engine/Scene.h"
#include "engine/SceneReader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The one current scene of the process. Loading replaces it: the new scene is read whole
// first (a file that fails to load leaves the current scene running), then every object of the
// old scene is destroyed, scene time restarts at 0 and the new scene begins.
class SceneManager {
public:
    // The current scene; an empty running scene before anything is loaded.
    static Scene& Current();
    // Loads now; returns false with aError (and keeps the current scene) when the file fails.
    static bool LoadFile(const std::filesystem::path& aFile, std::string& aError);
    // Makes a scene built in code current, now.
    static void Install(std::unique_ptr<Scene> aScene);
    // Destroys the current scene (every destruction step runs); the next Current() is empty.
    static void Unload();
    // Reloads the scene of that name (a scene loaded before from a file) at the end of the frame.
    static void LoadScene(const std::string& aName);
    static void ReloadActiveScene();
    static const std::string& ActiveSceneName();

    // Values applied to every scene read from a file from now on (the command line's --set).
    static void SetOverrides(std::vector<SceneOverride> aOverrides);
    // Called after every load, once the new scene has begun; for the trace.
    static void SetLoadObserver(std::function<void(const Scene&)> aObserver);

    // Frame loop only: carries out a load requested during the frame.
    static void ApplyPendingLoad();
};

} // namespace Engine
