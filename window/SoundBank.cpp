/*
 * Gives a clip without samples the contents of a WAV file named after it, and keeps each outcome
 * by clip name. WithSamples passes ReadWav a copy, so the caller's clip is left unchanged, and
 * later requests for that name share the first result.
 */
#include "window/SoundBank.h"

#include "engine/Log.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace Desktop {

SoundBank::SoundBank(std::filesystem::path aFolder) : _folder(std::move(aFolder)) {}

std::shared_ptr<const Engine::AudioClip>
SoundBank::WithSamples(const std::shared_ptr<const Engine::AudioClip>& aClip) {
    if (!aClip || !aClip->Samples.empty()) {
        return aClip;
    }
    auto found = _clips.find(aClip->Name);
    if (found == _clips.end()) {
        auto loaded = std::make_shared<Engine::AudioClip>(*aClip);
        std::string error;
        if (!ReadWav(_folder / (aClip->Name + ".wav"), *loaded, error)) {
            Engine::Log::Warning("sound \"" + aClip->Name + "\": " + error +
                                 "; a stand-in plays (build the project to make the sounds)");
            // The null is stored as well, so a name that failed is neither read nor reported
            // again; its callers get their own clip back.
            loaded.reset();
        }
        found = _clips.emplace(aClip->Name, std::move(loaded)).first;
    }
    return found->second ? found->second : aClip;
}

bool SoundBank::ReadWav(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(aFile.c_str(), &spec, &data, &bytes)) {
        aError = "cannot read " + aFile.string() + ": " + SDL_GetError();
        return false;
    }
    // SDL has allocated the buffer by now, so each way out from here must free it.
    if (spec.format != AUDIO_S16LSB || spec.channels != 1 || spec.freq < 1) {
        SDL_FreeWAV(data);
        aError = aFile.string() + " is not mono 16-bit PCM";
        return false;
    }
    aClip.SampleRate = spec.freq;
    aClip.Samples.resize(bytes / 2);
    for (std::size_t i = 0; i < aClip.Samples.size(); ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, data + i * 2, 2);
        // Scales to [-1, 1): -32768 gives -1.0 and 32767 just under 1.0.
        aClip.Samples[i] = static_cast<float>(value) / 32768.0f;
    }
    SDL_FreeWAV(data);
    return true;
}

} // namespace Desktop
