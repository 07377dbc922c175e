// The --set parser: any text is parsed or refused with a message; what parses is applied to
// the bundled scene, which then loads or names the override in its message, and a scene that
// loads is played for ten seconds with the simulated viewer.
#include "apps/player/PlayerComponents.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/scenefile/SceneReader.h"
#include "fuzz/FuzzPlay.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {
const std::string& BundledScene() {
    static const std::string text = [] {
        std::ifstream in(OSTMERE_ASSETS_DIR "/ostmere.scene.json", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return text;
}
} // namespace

// Every component the story's scenes may name is registered before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterPlayerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    Engine::SceneOverride override;
    std::string error;
    if (!Engine::SceneOverride::Parse(text, override, error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    auto result = Engine::SceneReader::ReadText(BundledScene(), "ostmere.scene.json",
                                                OSTMERE_ASSETS_DIR, {override});
    if (!result.LoadedScene) {
        if (result.Error.find("--set") == std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    Engine::SceneManager::Install(std::move(result.LoadedScene));
    PlayFrames(600);
    Engine::SceneManager::Unload();
    return 0;
}
