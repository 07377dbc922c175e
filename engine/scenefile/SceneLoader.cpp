/*
 * Reads a scene file with the stored overrides and installs it in SceneManager only once the read
 * has succeeded.
 */
#include "engine/scenefile/SceneLoader.h"

#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"

namespace Engine {

namespace {
std::vector<SceneOverride> gOverrides;

const bool kReset = ProcessState::OnReset([] { gOverrides.clear(); });
} // namespace

bool SceneLoader::LoadFile(const std::filesystem::path& aFile, std::string& aError) {
    // Set before the read, so SceneManager has this loader even when the first load fails.
    SceneManager::SetFileLoader(&SceneLoader::LoadFile);
    SceneReader::Result result = SceneReader::ReadFile(aFile, gOverrides);
    if (!result.LoadedScene) {
        aError = result.Error;
        return false;
    }
    SceneManager::Install(std::move(result.LoadedScene));
    return true;
}

void SceneLoader::SetOverrides(std::vector<SceneOverride> aOverrides) {
    gOverrides = std::move(aOverrides);
}

} // namespace Engine
