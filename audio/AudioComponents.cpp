/*
 * Runs the framework's registration first, then calls the functions that link in the audio
 * registrations.
 */
#include "audio/AudioComponents.h"

#include "framework/FrameworkComponents.h"

void LinkAudioConfigRegistrations();
void LinkAudioControllerRegistrations();

void RegisterAudioComponents() {
    RegisterFrameworkComponents();
    LinkAudioConfigRegistrations();
    LinkAudioControllerRegistrations();
}
