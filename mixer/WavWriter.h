#pragma once

#include "engine/platform/OutputFile.h"

#include <cstdint>
#include <string>

namespace Mixing {

// Writes interleaved stereo floats as a 16-bit PCM WAV file while they come, whole or not at
// all (Engine::OutputFile: the file is only replaced by Close); the header's sizes are written
// by Close. Values outside [-1, 1] are clipped. The sizes of a WAV file are 32-bit, so it holds
// at most MOST_FRAMES frames (4 GiB, 22,369 s at 48 kHz): frames past them are dropped and
// IsFull() tells.
class WavWriter {
public:
    static constexpr std::uint64_t MOST_FRAMES = (0xFFFFFFFFull - 36) / 4;

    // aMostFrames below MOST_FRAMES lets a test reach the limit.
    explicit WavWriter(std::uint64_t aMostFrames = MOST_FRAMES);

    // Opens aPath; false with aError (the system's reason), also for a pipe or FIFO, which
    // cannot take the header last.
    bool Open(const std::string& aPath, int aSampleRate, std::string& aError);
    // aFrames stereo frames, 2 * aFrames floats; what does not fit under the limit is dropped.
    void Write(const float* aStereo, int aFrames);
    bool IsFull() const { return _frames == _mostFrames; }
    std::uint64_t Frames() const { return _frames; }
    // Completes the header and puts the file in place; false with aError when anything could
    // not be written, and then the earlier file stays.
    bool Close(std::string& aError);

private:
    std::string Header() const;

    Engine::OutputFile _file;
    std::uint64_t _mostFrames;
    int _sampleRate = 0;
    std::uint64_t _frames = 0;
};

} // namespace Mixing
