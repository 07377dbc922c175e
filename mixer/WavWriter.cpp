#include "mixer/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Mixing {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

void Put32(std::vector<std::uint8_t>& aOut, std::uint32_t aValue) {
    for (int i = 0; i < 4; ++i) {
        aOut.push_back(static_cast<std::uint8_t>(aValue >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& aOut, std::uint16_t aValue) {
    aOut.push_back(static_cast<std::uint8_t>(aValue));
    aOut.push_back(static_cast<std::uint8_t>(aValue >> 8));
}

void PutTag(std::vector<std::uint8_t>& aOut, const char* aTag) {
    aOut.insert(aOut.end(), aTag, aTag + 4);
}
} // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& aPath, int aSampleRate, std::string& aError) {
    _file = std::fopen(aPath.c_str(), "wb");
    if (!_file) {
        aError = "cannot write " + aPath + ": " + std::strerror(errno);
        return false;
    }
    _sampleRate = aSampleRate;
    _frames = 0;
    _failed = false;
    WriteHeader();
    return true;
}

void WavWriter::WriteHeader() {
    const std::uint32_t dataBytes = _frames * kChannels * kBytesPerSample;
    std::vector<std::uint8_t> header;
    PutTag(header, "RIFF");
    Put32(header, 36 + dataBytes);
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put32(header, 16);
    Put16(header, 1); // PCM
    Put16(header, kChannels);
    Put32(header, static_cast<std::uint32_t>(_sampleRate));
    Put32(header, static_cast<std::uint32_t>(_sampleRate * kChannels * kBytesPerSample));
    Put16(header, kChannels * kBytesPerSample);
    Put16(header, 8 * kBytesPerSample);
    PutTag(header, "data");
    Put32(header, dataBytes);
    std::fseek(_file, 0, SEEK_SET);
    _failed |= std::fwrite(header.data(), 1, header.size(), _file) != header.size();
    std::fseek(_file, 0, SEEK_END);
}

void WavWriter::Write(const float* aStereo, int aFrames) {
    if (!_file || aFrames <= 0) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(aFrames) * kChannels * kBytesPerSample);
    for (int i = 0; i < aFrames * kChannels; ++i) {
        const float clipped = std::clamp(aStereo[i], -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        Put16(bytes, static_cast<std::uint16_t>(value));
    }
    _failed |= std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size();
    _frames += static_cast<std::uint32_t>(aFrames);
}

bool WavWriter::Close() {
    if (!_file) {
        return !_failed;
    }
    WriteHeader();
    _failed |= std::fclose(_file) != 0;
    _file = nullptr;
    return !_failed;
}

} // namespace Mixing
