/*
 * Opens an SDL audio device and lets its callback pull sound from the mixer. Open starts the
 * device only once the mixer exists, and the destructor closes it before the mixer is freed. SDL
 * keeps a pointer to this object as callback data, so the object must stay where it is while the
 * device is open.
 */
#include "window/AudioOutput.h"

namespace Desktop {

AudioOutput::~AudioOutput() {
    // A nonzero device means Open succeeded; a failed Open has already shut the subsystem down
    // itself.
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOutput::Open(std::string& aError) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        aError = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    // Only the rate may differ from the request; SDL converts format and channels, so the callback
    // can rely on interleaved floats.
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixing::AudioMixer::kChannels;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The mixer is made before the device runs, at the rate the device gives.
    _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
        aError = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _mixer = std::make_unique<Mixing::AudioMixer>(obtained.freq);
    // SDL opens devices paused, so the callback starts here, with the mixer in place.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioOutput::Callback(void* aUser, Uint8* aStream, int aBytes) {
    auto* output = static_cast<AudioOutput*>(aUser);
    // With two channels a frame is 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = aBytes / static_cast<int>(sizeof(float) * Mixing::AudioMixer::kChannels);
    if (!output->_mixer) {
        SDL_memset(aStream, 0, static_cast<std::size_t>(aBytes));
        return;
    }
    output->_mixer->Mix(reinterpret_cast<float*>(aStream), frames);
}

} // namespace Desktop
