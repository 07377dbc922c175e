/*
 * Makes the audio types known to scene loading under their scene names, after the framework's own;
 * the static flag turns repeated calls into no-ops.
 */
#include "audio/AudioComponents.h"

#include "framework/FrameworkComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "audio/AudioConfig.h"
#include "audio/AudioController.h"

void RegisterAudioComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterFrameworkComponents();
    Engine::RegisterRecord<AudioConfig>("AudioConfig");
    Engine::ComponentRegistry::Register<AudioController>("AudioController");
}
