/*
 * Decodes the sound files of clips that arrive without samples and caches the results by clip
 * name. WithSamples answers from _clips; on a miss it runs Load, has LetGoOfUnused make room and
 * stores the outcome, failures included. Load tries Ogg before WAV, and for clips with text adds
 * the span of the words from a table that ReadSpokenSpans fills once. Both readers turn 16-bit
 * samples into floats by dividing by 32768.
 */
#include "mixer/SoundBank.h"

#include "engine/platform/JsonTree.h"
#include "engine/core/Log.h"
#include "engine/platform/TextFile.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Mixing {

namespace {

constexpr std::uint32_t kPcm = 1; // the fmt chunk's format tag of plain integer samples
// Far above any sound's rate, far below where an int or the mixer's steps would overflow.
constexpr std::uint32_t kMostSampleRate = 1000000;

// The fmt fields that ReadWav checks, all widened to 32 bits, though the file stores only the rate
// that wide.
struct WavFormat {
    std::uint32_t Tag = 0;
    std::uint32_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint32_t Bits = 0;
};

// The unsigned little-endian number of aSize bytes at aAt; the caller checks the bounds.
std::uint32_t LittleEndian(std::string_view aBytes, std::size_t aAt, int aSize) {
    std::uint32_t value = 0;
    // The last byte goes in first, so the byte at the lowest address ends up least significant:
    // 0x44 0xAC gives 0xAC44 = 44100.
    for (int i = aSize - 1; i >= 0; --i) {
        // Without the unsigned char cast, a byte of 0x80 or more could sign-extend and overwrite
        // the higher bits.
        value = value << 8 | static_cast<unsigned char>(aBytes[aAt + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Walks the chunks of a RIFF WAVE file for its fmt and data chunks (each none when missing);
// false when the header is wrong or a chunk claims more bytes than the file has.
bool FindChunks(std::string_view aBytes, std::optional<WavFormat>& aFormat,
                std::optional<std::string_view>& aSamples) {
    // The 12 bytes are "RIFF", a 32-bit size and "WAVE"; the size is not compared with the file's
    // length.
    if (aBytes.size() < 12 || aBytes.substr(0, 4) != "RIFF" || aBytes.substr(8, 4) != "WAVE") {
        return false;
    }
    std::size_t at = 12;
    // at never passes the end here, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
    // left cannot hold a chunk header and simply end the walk.
    while (aBytes.size() - at >= 8) {
        const std::string_view id = aBytes.substr(at, 4);
        const std::size_t size = LittleEndian(aBytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Compared with the bytes that remain, not as body + size, which could overflow where
        // size_t has 32 bits.
        if (size > aBytes.size() - body) {
            return false;
        }
        // The last field read ends at byte 16 of the body, hence the minimum; a shorter fmt chunk
        // is passed over as if missing. When a chunk is repeated, the later one wins.
        if (id == "fmt " && size >= 16) {
            aFormat =
                WavFormat{LittleEndian(aBytes, body, 2), LittleEndian(aBytes, body + 2, 2),
                          LittleEndian(aBytes, body + 4, 4), LittleEndian(aBytes, body + 14, 2)};
        } else if (id == "data") {
            // A view into aBytes, not a copy: it is valid only as long as the caller's buffer.
            aSamples = aBytes.substr(body, size);
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
        // An odd-sized last chunk without its padding byte leaves at one past the end. Stopping
        // here keeps the loop's subtraction from wrapping to a huge number.
        if (at > aBytes.size()) {
            break;
        }
    }
    return true;
}

bool ReadBytes(const std::filesystem::path& aFile, std::string& aBytes, std::string& aError) {
    if (!Engine::ReadTextFile(aFile, aBytes)) {
        aError = "cannot read " + aFile.string();
        return false;
    }
    return true;
}

} // namespace

SoundBank::SoundBank(std::filesystem::path aFolder) : _folder(std::move(aFolder)) {}

// A null clip, or one that already has samples, passes straight through. Otherwise the name alone
// is the key, so clips of the same name share one decoded copy.
std::shared_ptr<const Engine::AudioClip>
SoundBank::WithSamples(const std::shared_ptr<const Engine::AudioClip>& aClip) {
    if (!aClip || !aClip->Samples.empty()) {
        return aClip;
    }
    auto found = _clips.find(aClip->Name);
    if (found == _clips.end()) {
        std::shared_ptr<const Engine::AudioClip> loaded = Load(*aClip);
        // The size is known only after decoding, so room is made afterwards. The new clip is not
        // in _clips yet: it cannot be dropped itself and is counted through the argument.
        LetGoOfUnused(loaded ? loaded->Samples.size() * sizeof(float) : 0);
        // A failed load is kept as a null Clip, so later calls neither search the disk nor warn
        // again.
        found = _clips.emplace(aClip->Name, Kept{std::move(loaded)}).first;
    }
    found->second.LastAsked = ++_asked;
    return found->second.Clip ? found->second.Clip : aClip;
}

// Summed afresh on each call, so there is no running total to keep in step with _clips; failed
// entries count as 0.
std::size_t SoundBank::KeptBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, kept] : _clips) {
        bytes += kept.Clip ? kept.Clip->Samples.size() * sizeof(float) : 0;
    }
    return bytes;
}

std::shared_ptr<const Engine::AudioClip> SoundBank::Load(const Engine::AudioClip& aClip) {
    // Starts from a copy of the core's clip, so whatever the readers do not set stays as it was.
    auto loaded = std::make_shared<Engine::AudioClip>(aClip);
    const std::filesystem::path ogg = _folder / (aClip.Name + ".ogg");
    const std::filesystem::path wav = _folder / (aClip.Name + ".wav");
    // With an error code, exists() reports a failure as false instead of throwing, so such a file
    // counts as absent.
    std::error_code ignored;
    std::string error;
    bool read = false;
    // The choice rests on existence alone: an Ogg file that fails to decode is not followed by a
    // try at the WAV.
    if (std::filesystem::exists(ogg, ignored)) {
        read = ReadOgg(ogg, *loaded, error);
    } else if (std::filesystem::exists(wav, ignored)) {
        read = ReadWav(wav, *loaded, error);
    } else {
        error = "found neither " + ogg.string() + " nor " + wav.string();
    }
    if (!read) {
        Engine::Log::Warning("sound \"" + aClip.Name + "\": " + error +
                             "; a stand-in plays (build the project to make the sounds)");
        return nullptr;
    }
    if (!loaded->Text.empty()) {
        ReadSpokenSpans();
        // A clip without an entry keeps the span it was copied with.
        if (auto span = _spoken->find(aClip.Name); span != _spoken->end()) {
            loaded->SpokenFrom = span->second.From;
            loaded->SpokenTo = span->second.To;
        }
    }
    return loaded;
}

// The limit of 24 MiB is 6,291,456 floats, about 131 s of mono sound at 48 kHz. Each round drops
// one clip and measures again, so no more go than needed.
void SoundBank::LetGoOfUnused(std::size_t aIncomingBytes) {
    while (KeptBytes() + aIncomingBytes > kMostKeptBytes) {
        auto oldest = _clips.end();
        for (auto it = _clips.begin(); it != _clips.end(); ++it) {
            // A use count of 1 means that only _clips holds the clip. Entries of failed loads have
            // no Clip and so stay for good, which keeps their warning from repeating.
            const bool unused = it->second.Clip && it->second.Clip.use_count() == 1;
            if (unused &&
                (oldest == _clips.end() || it->second.LastAsked < oldest->second.LastAsked)) {
                oldest = it;
            }
        }
        // What remains is in use or holds no samples, so the bank goes over its limit rather than
        // give a playing clip a second object.
        if (oldest == _clips.end()) {
            return;
        }
        _clips.erase(oldest);
    }
}

void SoundBank::ReadSpokenSpans() {
    if (_spoken) {
        return;
    }
    // Filled before the file is looked at: a missing or broken file leaves an empty map, which
    // stops further tries and lets Load search _spoken without a check.
    _spoken.emplace();
    const std::filesystem::path file = _folder / kSpokenFile;
    if (!std::filesystem::exists(file)) {
        return;
    }
    std::string error;
    const std::shared_ptr<const Engine::JsonTree> document =
        Engine::JsonTree::ParseFile(file, error);
    if (!document || !document->Root().IsObject()) {
        Engine::Log::Warning(file.string() + ": " + (document ? "expected an object" : error) +
                             "; captions and the duck take each speaking clip whole");
        return;
    }
    for (const Engine::JsonValue& span : document->Root().Children()) {
        const std::string name(span.Key());
        const Engine::JsonValue* from = span.Find("from");
        const Engine::JsonValue* to = span.Find("to");
        // A malformed entry costs only its own clip the span; the remaining entries are still
        // read.
        if (!from || !to || !from->IsNumber() || !to->IsNumber()) {
            // Appended, not "/" + segment: GCC 12 at -O3 misreads that as an overlapping copy.
            std::string pointer = "/";
            pointer += Engine::JsonPointerSegment(name);
            Engine::Log::Warning(file.string() + ": " + document->Locate(pointer) +
                                 ": expected {\"from\": seconds, \"to\": seconds}");
            continue;
        }
        _spoken->emplace(name, Span{from->Number<float>(), to->Number<float>()});
    }
}

bool SoundBank::ReadWav(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError) {
    // Must outlive samples, which points into it.
    std::string bytes;
    if (!ReadBytes(aFile, bytes, aError)) {
        return false;
    }
    std::optional<WavFormat> format;
    std::optional<std::string_view> samples;
    if (!FindChunks(bytes, format, samples)) {
        aError = aFile.string() + " is not a WAV file (no RIFF WAVE header, or a chunk runs past "
                                  "the end)";
        return false;
    }
    if (!format || !samples) {
        // When both chunks are missing, fmt is the one named.
        aError = aFile.string() + " has no " + (format ? "data" : "fmt") + " chunk";
        return false;
    }
    if (format->Tag != kPcm || format->Channels != 1 || format->Bits != 16 ||
        format->SampleRate < 1) {
        aError = aFile.string() + " is not mono 16-bit PCM";
        return false;
    }
    // Checked while still unsigned, so the cast to int below cannot turn a huge rate negative.
    if (format->SampleRate > kMostSampleRate) {
        aError = aFile.string() + " gives a sample rate of " + std::to_string(format->SampleRate) +
                 " Hz; a sound has 1 to " + std::to_string(kMostSampleRate);
        return false;
    }
    aClip.SampleRate = static_cast<int>(format->SampleRate);
    // A trailing odd byte is dropped: 5 bytes give 2 samples.
    aClip.Samples.resize(samples->size() / 2);
    for (std::size_t i = 0; i < aClip.Samples.size(); ++i) {
        // The cast to 16 bits brings the sign back: 0x8000 becomes -32768 and so -1.0, while
        // 0x7FFF becomes 32767 / 32768, just under 1.0.
        auto value = static_cast<std::int16_t>(LittleEndian(*samples, i * 2, 2));
        aClip.Samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return true;
}

bool SoundBank::ReadOgg(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError) {
    std::string bytes;
    if (!ReadBytes(aFile, bytes, aError)) {
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    // The decoder's buffer comes from its malloc.
    const std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    // owned already has the buffer, so the early returns below free it too. A negative count is
    // the decoder's error code.
    if (frames < 0 || !decoded) {
        aError = aFile.string() + " is not an Ogg Vorbis file (or is cut short)";
        return false;
    }
    if (channels != 1 || rate < 1) {
        aError = aFile.string() + " is not mono";
        return false;
    }
    aClip.SampleRate = rate;
    // With one channel a frame is one sample, so the count needs no multiplying and the loop no
    // de-interleaving.
    aClip.Samples.resize(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < aClip.Samples.size(); ++i) {
        aClip.Samples[i] = static_cast<float>(decoded[i]) / 32768.0f;
    }
    return true;
}

} // namespace Mixing
