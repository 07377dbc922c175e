#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Mixing {

// Writes interleaved stereo floats as a 16-bit PCM WAV file while they come; the header's
// sizes are written by Close. Values outside [-1, 1] are clipped.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates aPath; false with aError.
    bool Open(const std::string& aPath, int aSampleRate, std::string& aError);
    // aFrames stereo frames, 2 * aFrames floats.
    void Write(const float* aStereo, int aFrames);
    // Completes the header; false when anything could not be written.
    bool Close();

private:
    void WriteHeader();

    std::FILE* _file = nullptr;
    int _sampleRate = 0;
    std::uint32_t _frames = 0;
    bool _failed = false;
};

} // namespace Mixing
