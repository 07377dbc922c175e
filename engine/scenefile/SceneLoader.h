#pragma once

#include "engine/scenefile/SceneReader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// Loads scene files into the one current scene (`SceneManager`): the new scene is read whole
// first, so a file that fails to load leaves the current scene running.
class SceneLoader {
public:
    // Loads now; returns false with aError (and keeps the current scene) when the file fails.
    static bool LoadFile(const std::filesystem::path& aFile, std::string& aError);
    // Values applied to every scene read from a file from now on (the command line's --set).
    static void SetOverrides(std::vector<SceneOverride> aOverrides);
};

} // namespace Engine
