/*
 * Forwards the one call to the registration function of the media components.
 */
#include "engine/scenefile/EngineComponents.h"

#include "engine/media/MediaComponents.h"

void RegisterEngineComponents() {
    RegisterMediaComponents();
}
