/*
 * Makes the linker keep the source files of these effects: components such as LightController
 * register themselves from static initialisers, which a static library leaves out if nothing
 * refers to their object file. Calling one function per file gives that reference, after the audio
 * components.
 */
#include "effects/EffectsComponents.h"

#include "audio/AudioComponents.h"

void LinkCellDoorRegistrations();
void LinkDistortionVoidRegistrations();
void LinkLightControllerRegistrations();
void LinkMotionControllerRegistrations();
void LinkSpriteBehaviourRegistrations();
void LinkTVScreenRegistrations();
void LinkTickerTapeRegistrations();
void LinkVoidRegistrations();
void LinkVoidAdvancedRegistrations();
void LinkVoidControllerRegistrations();

void RegisterEffectsComponents() {
    RegisterAudioComponents();
    LinkCellDoorRegistrations();
    LinkDistortionVoidRegistrations();
    LinkLightControllerRegistrations();
    LinkMotionControllerRegistrations();
    LinkSpriteBehaviourRegistrations();
    LinkTVScreenRegistrations();
    LinkTickerTapeRegistrations();
    LinkVoidRegistrations();
    LinkVoidAdvancedRegistrations();
    LinkVoidControllerRegistrations();
}
