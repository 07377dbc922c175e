// The viewer script: any text gives a viewer or a message naming the file; a viewer that fits
// the bundled scene looks around it for three seconds.
#include "apps/player/PlayerComponents.h"
#include "apps/player/ScriptedViewer.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneLoader.h"
#include "fuzz/FuzzPlay.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterPlayerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    Engine::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    std::string error;
    auto viewer = ScriptedViewer::ReadText(text, "fuzz.viewer.json", error);
    if (!viewer) {
        if (error.rfind("viewer file fuzz.viewer.json", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    if (!Engine::SceneLoader::LoadFile(OSTMERE_ASSETS_DIR "/ostmere.scene.json", error)) {
        __builtin_trap();
    }
    PlayFrames(*viewer, 180);
    Engine::SceneManager::Unload();
    return 0;
}
