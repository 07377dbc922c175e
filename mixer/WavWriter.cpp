/*
 * Streams stereo floats into a 16-bit WAV file. Open writes a header for zero frames to hold the
 * place, Write appends samples and counts them in _frames, and Close writes the header again at
 * offset 0 before committing. The header is 44 bytes long both times, so the second one covers the
 * first exactly and touches no samples.
 */
#include "mixer/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace Mixing {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerFrame = kChannels * kBytesPerSample;

void Put32(std::string& aOut, std::uint32_t aValue) {
    for (int i = 0; i < 4; ++i) {
        aOut.push_back(static_cast<char>(aValue >> (8 * i)));
    }
}

void Put16(std::string& aOut, std::uint16_t aValue) {
    aOut.push_back(static_cast<char>(aValue));
    aOut.push_back(static_cast<char>(aValue >> 8));
}
} // namespace

WavWriter::WavWriter(std::uint64_t aMostFrames) : _mostFrames(std::min(aMostFrames, MOST_FRAMES)) {}

bool WavWriter::Open(const std::string& aPath, int aSampleRate, std::string& aError) {
    if (!_file.Open(aPath, aError)) {
        return false;
    }
    if (!_file.IsSeekable()) {
        _file.Abandon();
        aError = "a WAV file's sizes are written last, and this is a pipe or FIFO, which cannot "
                 "go back to them";
        return false;
    }
    _sampleRate = aSampleRate;
    _frames = 0;
    _file.Write(Header());
    return true;
}

std::string WavWriter::Header() const {
    const auto dataBytes = static_cast<std::uint32_t>(_frames * kBytesPerFrame);
    std::string header = "RIFF";
    // This size leaves out the first 8 bytes of the file, so 44 - 8 = 36 are added: 48,000 frames
    // make 192,000 data bytes and 192,036 here.
    Put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    Put32(header, 16);
    Put16(header, 1); // PCM
    Put16(header, kChannels);
    Put32(header, static_cast<std::uint32_t>(_sampleRate));
    Put32(header, static_cast<std::uint32_t>(_sampleRate * kBytesPerFrame));
    Put16(header, kBytesPerFrame);
    Put16(header, 8 * kBytesPerSample);
    header += "data";
    Put32(header, dataBytes);
    return header;
}

void WavWriter::Write(const float* aStereo, int aFrames) {
    if (!_file.IsOpen() || aFrames <= 0) {
        return;
    }
    // _frames never passes _mostFrames, so the subtraction cannot wrap; once full, it gives 0
    // frames.
    const auto frames =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(aFrames), _mostFrames - _frames);
    std::string bytes;
    bytes.reserve(frames * kBytesPerFrame);
    for (std::size_t i = 0; i < frames * kChannels; ++i) {
        const float clipped = std::clamp(aStereo[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within 16 bits; -1.0 becomes -32767, so -32768 is never
        // written.
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        Put16(bytes, static_cast<std::uint16_t>(value));
    }
    _file.Write(bytes);
    _frames += frames;
}

bool WavWriter::Close(std::string& aError) {
    _file.WriteAt(0, Header());
    return _file.Commit(aError);
}

} // namespace Mixing
