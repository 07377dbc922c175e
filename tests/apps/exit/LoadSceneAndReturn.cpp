// Loads a scene, plays one second of it and ends with the scene still loaded, the way its
// second argument names: "return" from main, "exit" called inside a frame, or "exception"
// thrown out of the run to main's handler. The exit test runs it for the bundled scene.
//
//   load_scene_and_return SCENE return|exit|exception DATA_FOLDER

#include "apps/player/PlayerComponents.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Timers.h"
#include "engine/scenefile/SceneLoader.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kFrames = 60;

void PlayLoaded(const std::string& aScene, const std::string& aEnd) {
    std::string error;
    if (!Engine::SceneLoader::LoadFile(aScene, error)) {
        throw std::invalid_argument(error);
    }
    if (aEnd == "exit") {
        Engine::Timers::After(0.5f, [] { std::exit(EXIT_SUCCESS); });
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
    if (aEnd == "exception") {
        throw std::runtime_error("the run ends by an exception");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: load_scene_and_return SCENE return|exit|exception DATA_FOLDER\n";
        return 2;
    }
    RegisterPlayerComponents();
    Engine::Log::SetEcho(false);
    Engine::Platform::SetPersistentDataPath(argv[3]);
    try {
        PlayLoaded(argv[1], argv[2]);
    } catch (const std::runtime_error&) {
        return EXIT_SUCCESS;
    } catch (const std::invalid_argument& aError) {
        std::cerr << "load_scene_and_return: " << aError.what() << '\n';
        return 2;
    }
    return EXIT_SUCCESS;
}
