#pragma once

#include "mixer/AudioMixer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace Desktop {

// The SDL audio device that plays the mixer: stereo 32-bit float, 44100 Hz asked for, the
// device's rate taken. SDL's audio thread calls the mixer; everything else is main thread.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts SDL audio and the device; false with aError when there is none.
    bool Open(std::string& aError);
    // The mixer to update each frame; nullptr until Open succeeded.
    Mixing::AudioMixer* Mixer() { return _mixer.get(); }

private:
    static void Callback(void* aUser, Uint8* aStream, int aBytes);

    SDL_AudioDeviceID _device = 0;
    std::unique_ptr<Mixing::AudioMixer> _mixer;
};

} // namespace Desktop
