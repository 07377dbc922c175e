// The WAV reader of the sound bank: any bytes give a clip the mixer can play or a message
// naming the file.
#include "fuzz/FuzzFolder.h"
#include "mixer/SoundBank.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    static const std::filesystem::path file = FuzzFolder() / "input.wav";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    Engine::AudioClip clip;
    std::string error;
    if (!Mixing::SoundBank::ReadWav(file, clip, error)) {
        if (error.find(file.string()) == std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    if (clip.SampleRate < 1 || clip.SampleRate > 1000000) {
        __builtin_trap();
    }
    for (float sample : clip.Samples) {
        if (!(sample >= -1.0f && sample < 1.0f)) {
            __builtin_trap();
        }
    }
    return 0;
}
