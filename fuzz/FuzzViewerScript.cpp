// The viewer script: any text gives a viewer or a message naming the file.
#include "apps/player/ScriptedViewer.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
    viewer->CheckScene();
    for (int frame = 1; frame <= 3; ++frame) {
        viewer->Update(frame / 60.0, 1.0f / 60.0f);
    }
    return 0;
}
