#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <cstdlib>
#include <map>

namespace Engine {

namespace {
std::unique_ptr<Scene> gCurrent;
std::map<std::string, std::filesystem::path> gSceneFiles;
std::string gPendingLoad;
SceneManager::FileLoader gFileLoader = nullptr;
std::function<void(const Scene&)> gLoadObserver;

void Clear() {
    gCurrent.reset();
    gSceneFiles.clear();
    gPendingLoad.clear();
    gLoadObserver = nullptr;
}

const bool kReset = ProcessState::OnReset(Clear);

// The scene's destruction steps use the timers, tweens, bus and the other statics, which C++
// destroys at exit in no fixed order across files. A function given to atexit after a static
// was made runs before that static is destroyed, and those statics are made before main: so the
// scene, registered when the first one comes into being, is unloaded before any of them goes,
// whether main returns or exit() is called.
void UnloadAtExit() {
    [[maybe_unused]] static const bool registered =
        std::atexit([] { SceneManager::Unload(); }) == 0;
}
} // namespace

Scene& SceneManager::Current() {
    if (!gCurrent) {
        UnloadAtExit();
        gCurrent = std::make_unique<Scene>();
        gCurrent->Begin();
    }
    return *gCurrent;
}

void SceneManager::Unload() {
    if (gCurrent) {
        gCurrent->DestroyAll();
        gCurrent.reset();
    }
}

void SceneManager::Install(std::unique_ptr<Scene> aScene) {
    Unload();
    Time::RestartSceneTime();
    UnloadAtExit();
    gCurrent = std::move(aScene);
    if (!gCurrent->File.empty()) {
        gSceneFiles[gCurrent->Name] = gCurrent->File;
    }
    gCurrent->Begin();
    if (gLoadObserver) {
        gLoadObserver(*gCurrent);
    }
}

void SceneManager::LoadScene(const std::string& aName) {
    gPendingLoad = aName;
}

void SceneManager::ReloadActiveScene() {
    LoadScene(ActiveSceneName());
}

const std::string& SceneManager::ActiveSceneName() {
    return Current().Name;
}

void SceneManager::SetFileLoader(FileLoader aLoader) {
    gFileLoader = aLoader;
}

void SceneManager::SetLoadObserver(std::function<void(const Scene&)> aObserver) {
    gLoadObserver = std::move(aObserver);
}

void SceneManager::ApplyPendingLoad() {
    if (gPendingLoad.empty()) {
        return;
    }
    std::string name = std::move(gPendingLoad);
    gPendingLoad.clear();
    auto file = gSceneFiles.find(name);
    if (file == gSceneFiles.end() || !gFileLoader) {
        Log::Error("cannot load scene \"" + name +
                   "\": no scene of that name was loaded from a file");
        return;
    }
    std::string error;
    if (!gFileLoader(file->second, error)) {
        Log::Error(error);
    }
}

} // namespace Engine
