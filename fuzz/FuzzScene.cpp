// The scene reader: any text gives a scene or a message naming the file; a scene that loads
// runs two seconds with the simulated viewer looking at what it unlocks.
#include "apps/player/PlayerComponents.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneReader.h"
#include "fuzz/FuzzPlay.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Every component the story's scenes may name is registered before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterPlayerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    auto result = Engine::SceneReader::ReadText(text, "fuzz.scene.json", OSTMERE_ASSETS_DIR);
    if (!result.LoadedScene) {
        if (result.Error.rfind("scene fuzz.scene.json", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    Engine::SceneManager::Install(std::move(result.LoadedScene));
    PlayFrames(120);
    Engine::SceneManager::Unload();
    return 0;
}
