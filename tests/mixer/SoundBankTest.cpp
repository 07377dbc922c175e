/*
 * Feeds sound files to SoundBank and checks the samples, warnings and error texts that come back.
 * Small RIFF files are put together byte by byte with Little, Format and Riff and written to a
 * temporary folder; other tests read the generated sounds from OSTMERE_SOUNDS_DIR. ReadWav and
 * ReadOgg report through a bool and an error text, while WithSamples hands back the very clip it
 * was given when it finds no usable file. Comparing pointers therefore tells a loaded clip from an
 * unknown or refused one, and a kept clip from one decoded again.
 */
#include "mixer/SoundBank.h"

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "mixer/WavWriter.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Testing {
namespace {

// Bytes go out lowest first, as RIFF stores its numbers: Little(0x4000, 2) gives 00 40. Bits
// beyond the first aBytes bytes are dropped.
std::string Little(std::uint32_t aValue, int aBytes) {
    std::string bytes;
    for (int i = 0; i < aBytes; ++i) {
        bytes += static_cast<char>(aValue >> (8 * i) & 0xff);
    }
    return bytes;
}

// A RIFF WAVE file of the given chunks (id and body each), sizes filled in.
std::string Riff(const std::vector<std::pair<std::string, std::string>>& aChunks) {
    std::string body = "WAVE";
    for (const auto& [id, content] : aChunks) {
        // The size leaves out the padding byte added below: "INFOx" is announced as 5 bytes but
        // takes 6.
        body += id + Little(static_cast<std::uint32_t>(content.size()), 4) + content;
        if (content.size() % 2 == 1) {
            body += '\0';
        }
    }
    // This size counts "WAVE" and the chunks with their padding, but not the 8 bytes of "RIFF" and
    // the size itself.
    return "RIFF" + Little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// A fmt chunk's body: format tag, channels, rate, bits per sample.
std::string Format(int aTag, int aChannels, std::uint32_t aRate, int aBits) {
    // One frame in bytes: 1 channel of 16 bits gives 2, so 22050 Hz makes 44100 bytes per second.
    // That product is unsigned and wraps for huge rates: 2147483648 * 2 is written as 0.
    const int blockAlign = aChannels * aBits / 8;
    return Little(static_cast<std::uint32_t>(aTag), 2) +
           Little(static_cast<std::uint32_t>(aChannels), 2) + Little(aRate, 4) +
           Little(aRate * static_cast<std::uint32_t>(blockAlign), 4) +
           Little(static_cast<std::uint32_t>(blockAlign), 2) +
           Little(static_cast<std::uint32_t>(aBits), 2);
}

void WriteFile(const std::filesystem::path& aFile, const std::string& aBytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the caller reads it.
    std::ofstream(aFile, std::ios::binary) << aBytes;
}

TEST(SoundBankTest, ClipsTakeTheSamplesOfTheirFileAndKeepTheirOwnWithout) {
    const TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    {
        // A stereo file is refused: the generated sounds are mono.
        Mixing::WavWriter stereo;
        std::string error;
        ASSERT_TRUE(stereo.Open((folder / "stereo.wav").string(), 8000, error)) << error;
        // Interleaved samples: two frames of a left and a right value each, hence the 2 passed to
        // Write.
        const float frames[4] = {0.5f, 0.5f, -0.5f, -0.5f};
        stereo.Write(frames, 2);
        ASSERT_TRUE(stereo.Close(error)) << error;
    }
    Engine::AudioClip read;
    std::string error;
    EXPECT_FALSE(Mixing::SoundBank::ReadWav(folder / "stereo.wav", read, error));
    EXPECT_NE(error.find("not mono"), std::string::npos) << error;

    Mixing::SoundBank bank(OSTMERE_SOUNDS_DIR);
    std::shared_ptr<const Engine::AudioClip> narration = SilentClip("scene4_die_boot", 6.0f);
    // A new pointer means that samples were found. Asking again must give the same clip, which
    // shows that the bank keeps it instead of decoding twice.
    auto loaded = bank.WithSamples(narration);
    ASSERT_NE(loaded, narration) << "no generated sound in " << OSTMERE_SOUNDS_DIR;
    EXPECT_EQ(loaded, bank.WithSamples(narration));
    // Padded or cut to the declared length, so the window and headless runs keep one timing;
    // the compressed file keeps every sample.
    EXPECT_EQ(loaded->Samples.size(), static_cast<std::size_t>(6 * loaded->SampleRate));
    // Silence of the right length would pass the size check too; the peak shows that the file's
    // sound is really in there.
    EXPECT_GT(Peak(loaded->Samples), 0.3f);
    std::shared_ptr<const Engine::AudioClip> unknown = SilentClip("no_such_clip", 1.0f);
    EXPECT_EQ(bank.WithSamples(unknown), unknown);
}

TEST(SoundBankTest, ReadsPlainPcmPastOtherChunksAndRefusesBrokenFiles) {
    const TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    // Signed 16-bit samples are scaled by 1/32768: 0x4000 is 16384 and becomes 0.5, 0x8000 is
    // -32768 and becomes -1, and 0 stays 0.
    const std::string samples = Little(0x4000, 2) + Little(0x8000, 2) + Little(0, 2);
    // An odd-sized chunk before the samples: chunks are padded to an even length.
    WriteFile(folder / "good.wav",
              Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"LIST", "INFOx"}, {"data", samples}}));
    Engine::AudioClip clip;
    std::string error;
    ASSERT_TRUE(Mixing::SoundBank::ReadWav(folder / "good.wav", clip, error)) << error;
    EXPECT_EQ(clip.SampleRate, 22050);
    EXPECT_EQ(clip.Samples, (std::vector<float>{0.5f, -1.0f, 0.0f}));

    struct Row {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // With its last two bytes gone, the file is shorter than its size fields promise. It must be
    // refused as a whole, not read up to where it stops.
    std::string cut = Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"data", samples}});
    cut.resize(cut.size() - 2);
    const Row rows[] = {
        {"text.wav", "not a sound at all", "is not a WAV file"},
        {"cut.wav", cut, "is not a WAV file"},
        {"nofmt.wav", Riff({{"data", samples}}), "has no fmt chunk"},
        {"nodata.wav", Riff({{"fmt ", Format(1, 1, 8000, 16)}}), "has no data chunk"},
        {"8bit.wav", Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", "ab"}}), "not mono 16-bit"},
        {"float.wav", Riff({{"fmt ", Format(3, 1, 8000, 16)}, {"data", samples}}),
         "not mono 16-bit"},
        {"fast.wav", Riff({{"fmt ", Format(1, 1, 2147483648u, 16)}, {"data", samples}}),
         "a sample rate of 2147483648 Hz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(folder / row.name, row.bytes);
        Engine::AudioClip refused;
        EXPECT_FALSE(Mixing::SoundBank::ReadWav(folder / row.name, refused, error));
        // The message has to name the file as well as the reason, so that a warning about one
        // sound among many can be traced.
        EXPECT_NE(error.find(row.name), std::string::npos) << error;
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
    EXPECT_FALSE(Mixing::SoundBank::ReadWav(folder / "missing.wav", clip, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(SoundBankTest, PrefersTheOggFileAndReadsAWavFileBroughtInItsPlace) {
    const TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    // A real generated sound stands in for both.ogg, because the helpers above can only build WAV
    // files.
    const auto generated = std::filesystem::path(OSTMERE_SOUNDS_DIR) / "clock_tick.ogg";
    std::filesystem::copy_file(generated, folder / "both.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string samples = Little(0x4000, 2) + Little(0, 2);
    const std::string wav = Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"data", samples}});
    WriteFile(folder / "both.wav", wav);
    WriteFile(folder / "brought.wav", wav);
    WriteFile(folder / "broken.ogg", "OggS but nothing after it");

    Mixing::SoundBank bank(folder);
    auto both = bank.WithSamples(SilentClip("both", 4.0f));
    // The rate tells which file was used: both.wav says 8000 Hz, so 32000 can only come from the
    // Ogg file. The 4 declared seconds then make 128000 samples.
    EXPECT_EQ(both->SampleRate, 32000);
    EXPECT_EQ(both->Samples.size(), 4u * 32000u);
    auto brought = bank.WithSamples(SilentClip("brought", 1.0f));
    // The WAV file's two samples come back as they are, without silence up to the declared second.
    EXPECT_EQ(brought->Samples, (std::vector<float>{0.5f, 0.0f}));
    std::shared_ptr<const Engine::AudioClip> broken = SilentClip("broken", 1.0f);
    // An unreadable file costs the clip its sound but not the caller its clip: the pointer handed
    // in comes back.
    EXPECT_EQ(bank.WithSamples(broken), broken);

    Engine::AudioClip clip;
    std::string error;
    EXPECT_FALSE(Mixing::SoundBank::ReadOgg(folder / "broken.ogg", clip, error));
    EXPECT_NE(error.find("broken.ogg is not an Ogg Vorbis file"), std::string::npos) << error;
    EXPECT_FALSE(Mixing::SoundBank::ReadOgg(folder / "missing.ogg", clip, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(SoundBankTest, LetsGoOfUnusedClipsPastItsBoundButNeverOfOnesInUse) {
    Mixing::SoundBank bank(OSTMERE_SOUNDS_DIR);
    // The first clip stays in use all along, as a playing source keeps its clip.
    auto first = bank.WithSamples(SilentClip("piano_muziek", 1.0f));
    ASSERT_FALSE(first->Samples.empty());
    // KeptBytes is compared in bytes of decoded samples, at sizeof(float) for each.
    const std::size_t firstBytes = first->Samples.size() * sizeof(float);
    std::size_t decoded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OSTMERE_SOUNDS_DIR)) {
        if (entry.path().extension() != ".ogg") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        // This clip goes out of use at the end of each round, so the bank is free to drop it in a
        // later one.
        auto clip = bank.WithSamples(SilentClip(entry.path().stem().string(), 1.0f));
        ASSERT_FALSE(clip->Samples.empty());
        const std::size_t bytes = clip->Samples.size() * sizeof(float);
        decoded += bytes;
        // Clips in use cannot be dropped, here the first one and the one just returned. If those
        // two together exceed the bound, the bank may hold that much, but nothing on top of it.
        EXPECT_LE(bank.KeptBytes(),
                  std::max(Mixing::SoundBank::kMostKeptBytes, firstBytes + bytes));
    }
    // If all the sounds fitted under the bound, nothing would have to be let go and the loop would
    // prove nothing.
    ASSERT_GT(decoded, Mixing::SoundBank::kMostKeptBytes) << "too few clips to pass the bound";
    // A fresh request by the same name finds the very object held since the start; had the bank
    // dropped it, a second copy would be decoded here.
    EXPECT_EQ(bank.WithSamples(SilentClip("piano_muziek", 1.0f)), first);
}

// A speaking clip takes where its words sound from the folder's spoken.json; a broken entry or
// file is warned about, and its clips are taken whole.
TEST(SoundBankTest, SpeakingClipsTakeTheSpanOfTheirWords) {
    struct Row {
        const char* Name;
        const char* Spoken; // the file's text; nullptr: no file
        float From;
        float To;
        const char* Warning; // a part of the one warning expected, or "" for none
    };
    // From and To both 0 stand for an unknown span. In the last row, column 11 counts from 1 and
    // is the opening brace of the entry for "words", not the value "soon".
    const Row kRows[] = {
        {"span", R"({"words": {"from": 0.5, "to": 1.25}})", 0.5f, 1.25f, ""},
        {"no file", nullptr, 0.0f, 0.0f, ""},
        {"another clip only", R"({"other": {"from": 0.5, "to": 1}})", 0.0f, 0.0f, ""},
        {"not JSON", "{", 0.0f, 0.0f, "spoken.json: line 1"},
        {"an entry without numbers", R"({"words": {"from": "soon"}})", 0.0f, 0.0f,
         "/words (line 1, column 11): expected {\"from\": seconds, \"to\": seconds}"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Name);
        const TempFolder folder;
        const std::filesystem::path path(folder.Path());
        // Two seconds of mono silence.
        WriteFile(path / "words.wav",
                  Riff({{"fmt ", Format(1, 1, 1000, 16)}, {"data", std::string(4000, '\0')}}));
        if (row.Spoken) {
            WriteFile(path / "spoken.json", row.Spoken);
        }
        std::vector<std::string> warnings;
        // The sink is in place before the bank exists, so a warning is caught whether it comes
        // from the constructor or from the first clip.
        const int sink = Engine::Log::AddSink(
            [&](Engine::LogLevel aLevel, const std::string& aText, const Engine::Object*) {
                if (aLevel == Engine::LogLevel::WARNING) {
                    warnings.push_back(aText);
                }
            });
        Mixing::SoundBank bank(path);
        // A copy of the test's own, so that its text can be set; having a text is what makes it a
        // speaking clip.
        auto words = std::make_shared<Engine::AudioClip>(*SilentClip("words", 2.0f));
        words->Text = "Die boot!";
        auto loaded = bank.WithSamples(words);
        // Removed before the checks: a failing ASSERT returns at once and would leave a sink that
        // refers to the destroyed warnings.
        Engine::Log::RemoveSink(sink);
        ASSERT_NE(loaded, words);
        EXPECT_FLOAT_EQ(loaded->SpokenFrom, row.From);
        EXPECT_FLOAT_EQ(loaded->SpokenTo, row.To);
        if (*row.Warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(row.Warning), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        }
        // Known or not, the words sound inside the span or the whole clip, and only there.
        const bool known = row.From < row.To;
        // With the span 0.5 to 1.25, 0.25 is too early and 1.5 too late. Without one, both lie in
        // the 2 s clip and count as speech. The end itself is outside in either case, hence false
        // at 2.0.
        EXPECT_EQ(loaded->SpeaksAt(0.25), !known);
        EXPECT_TRUE(loaded->SpeaksAt(1.0));
        EXPECT_EQ(loaded->SpeaksAt(1.5), !known);
        EXPECT_FALSE(loaded->SpeaksAt(2.0));
    }
}

} // namespace
// What the fuzz target and the by-hand cases found, kept: each gives a playable clip or a
// message naming the file.
TEST(SoundBankTest, EveryKeptWavIsReadOrRefusedNamingTheFile) {
    const std::filesystem::path source(OSTMERE_SOURCE_DIR);
    // Counted so that two empty folders fail the test instead of passing it unchecked; a folder
    // that doesn't exist makes the iterator throw.
    int files = 0;
    for (const char* folder : {"fuzz/seeds/Wav", "tests/regressions/Wav"}) {
        for (const auto& entry : std::filesystem::directory_iterator(source / folder)) {
            SCOPED_TRACE(entry.path().string());
            Engine::AudioClip clip;
            std::string error;
            if (Mixing::SoundBank::ReadWav(entry.path(), clip, error)) {
                EXPECT_GE(clip.SampleRate, 1);
                EXPECT_LE(clip.SampleRate, 1000000);
            } else {
                EXPECT_NE(error.find(entry.path().string()), std::string::npos) << error;
            }
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace Testing
