/*
 * Plays scenes with the player binary as a child process and judges the sound by the files it
 * leaves. Play returns the WAV bytes, Samples strips the header, and Energy sums one channel over
 * a stretch of samples; FrameOf looks up the frame of an audio event in the trace of the same run,
 * which ties events to sample positions at 800 samples a frame. The loudness test runs the whole
 * story instead and parses the printed report with ReadLoudness. Repeated runs must yield
 * identical bytes.
 */
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kBinary = OSTMERE_BINARY;
const std::string kAssets = std::string(OSTMERE_SOURCE_DIR) + "/assets";
constexpr int kSamplesPerFrame = 800; // 48 kHz at 60 frames per second

using Testing::ReadFile;

// The interleaved 16-bit samples after a canonical 44-byte header.
std::vector<std::int16_t> Samples(const std::string& aWav) {
    // Needs at least 44 bytes, since the unsigned subtraction would wrap on a shorter file. The
    // two-second run should have 387244 bytes: less 44 and halved, that is 193600 samples, left
    // and right alternating.
    std::vector<std::int16_t> samples((aWav.size() - 44) / 2);
    std::memcpy(samples.data(), aWav.data() + 44, samples.size() * 2);
    return samples;
}

double Energy(const std::vector<std::int16_t>& aSamples, std::size_t aFrom, std::size_t aTo,
              int aChannel) {
    double sum = 0.0;
    // Here a frame is one left and right pair, not a frame of play. aTo is exclusive, a range past
    // the end is cut short, and an empty one sums to 0. The squares can't cancel out, so a sum of
    // exactly 0 means that no sample in the range differs from 0.
    for (std::size_t frame = aFrom; frame < aTo && frame * 2 + 1 < aSamples.size(); ++frame) {
        double value = aSamples[frame * 2 + static_cast<std::size_t>(aChannel)];
        sum += value * value;
    }
    return sum;
}

// A camera looking along +z and a drone on its left that plays from the start.
class SoundtrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = nlohmann::json::parse(R"({
            "name": "sound",
            "objects": [
                {"name": "Camera", "components": [{"type": "Camera"}]},
                {"name": "Audio", "components": [{"type": "AudioController"}], "children": [
                    {"name": "monolith", "position": [-3, 0, 0], "components": [
                        {"type": "AudioSource", "Clip": {"clip": "monolith"}, "Loop": true,
                         "PlayOnAwake": true, "SpatialBlend": 1.0}]}]}]})");
        scene["assets"] = kAssets;
        std::ofstream(_folder / "sound.scene.json") << scene.dump(1);
    }

    // Plays the scene (none: the bundled story) for aSeconds; answers the WAV file's bytes.
    std::string Play(const std::string& aName, double aSeconds, std::string aScene = "",
                     const std::string& aViewer = "none") {
        // An empty aScene selects the small scene written by SetUp; the story has to be passed by
        // its path.
        if (aScene.empty()) {
            aScene = (_folder / "sound.scene.json").string();
        }
        std::filesystem::path wav = _folder / (aName + ".wav");
        std::string command = kBinary + " play --quiet --viewer " + aViewer + " --scene " + aScene +
                              " --until end --max-seconds " + std::to_string(aSeconds) +
                              " --audio-out " + wav.string() + " --trace " +
                              (_folder / (aName + ".jsonl")).string() + " 2> " +
                              (_folder / "err.txt").string();
        int status = std::system(command.c_str());
        // std::system gives a wait status, so the exit code has to be unpacked. Code 1 is expected
        // here, where --max-seconds bounds a run asked to go on until the end; the unbounded run
        // in the loudness test expects 0. This is an EXPECT because ASSERT macros can't be used in
        // a function that returns a value.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << ReadFile(_folder / "err.txt");
        return ReadFile(wav);
    }
    // The frame of the first audio transition aAction of aId in the trace of run aName.
    long FrameOf(const std::string& aName, const std::string& aAction, const std::string& aId) {
        std::istringstream trace(ReadFile(_folder / (aName + ".jsonl")));
        for (std::string line; std::getline(trace, line);) {
            auto row = nlohmann::json::parse(line);
            if (row["kind"] == "audio" && row["action"] == aAction && row["id"] == aId) {
                return row["frame"].get<long>();
            }
        }
        // No match: the story test rejects -1 by its ASSERT_GT bounds before using it as a
        // position.
        return -1;
    }

    // Declared before _folder, which is initialised from it.
    Testing::TempFolder _temp;
    const std::filesystem::path _folder{_temp.Path()};
};

TEST_F(SoundtrackTest, TheMixIsSampleExactAndTheSameOnEveryRun) {
    std::string first = Play("first", 2.0);
    ASSERT_GT(first.size(), 44u);
    EXPECT_EQ(first.substr(0, 4), "RIFF");
    // 48 kHz, 16-bit stereo; frame 0 (the load) and 120 frames of 800 samples each.
    std::uint32_t rate = 0;
    std::memcpy(&rate, first.data() + 24, 4);
    EXPECT_EQ(rate, 48000u);
    EXPECT_EQ(Samples(first).size(), 121u * kSamplesPerFrame * 2);
    EXPECT_EQ(Play("second", 2.0), first);
}

TEST_F(SoundtrackTest, ASourceOnTheLeftIsLouderInTheLeftChannelAndStillHeardInTheRight) {
    auto samples = Samples(Play("left", 1.0));
    double left = Energy(samples, kSamplesPerFrame * 10, kSamplesPerFrame * 60, 0);
    double right = Energy(samples, kSamplesPerFrame * 10, kSamplesPerFrame * 60, 1);
    ASSERT_GT(right, 0.0);
    // Energies are squared amplitudes, hence 10 and not 20 times the logarithm. The bounds of 6
    // and 12 dB allow the left about 4 to 16 times the energy of the right.
    const double difference = 10.0 * std::log10(left / right);
    EXPECT_GE(difference, 6.0);
    EXPECT_LE(difference, 12.0);
}

// The figures that `play --loudness` prints, read back.
struct Loudness {
    double Integrated = 0.0;
    double TruePeak = 0.0;
    double LoudestRestAbove = 0.0;
    std::vector<std::pair<std::string, double>> Stretches; // clip, LU; 99 when nothing else sounds
};

Loudness ReadLoudness(const std::string& aReport) {
    Loudness read;
    std::istringstream lines(aReport);
    for (std::string line; std::getline(lines, line);) {
        char clip[128];
        double from = 0.0;
        double to = 0.0;
        double ratio = 0.0;
        double range = 0.0;
        double loudest = 0.0;
        if (std::sscanf(line.c_str(), "loudness: integrated %lf LUFS, range %lf LU, true peak %lf",
                        &read.Integrated, &range, &read.TruePeak) == 3) {
            continue;
        }
        if (std::sscanf(line.c_str(), "loudest music and effects (3 s): %lf LUFS, %lf LU", &loudest,
                        &read.LoudestRestAbove) == 2) {
            continue;
        }
        // A line such as "12.0 - 15.5 s hum 14.2 LU" gives (hum, 14.2). Where words stand in place
        // of the ratio only three conversions succeed, and the branch below stores 99, well above
        // the floor of 10 that the story test demands.
        if (std::sscanf(line.c_str(), " %lf - %lf s %127s %lf LU", &from, &to, clip, &ratio) == 4) {
            read.Stretches.emplace_back(clip, ratio);
        } else if (line.find("nothing else sounds") != std::string::npos &&
                   std::sscanf(line.c_str(), " %lf - %lf s %127s", &from, &to, clip) == 3) {
            read.Stretches.emplace_back(clip, 99.0);
        }
    }
    return read;
}

TEST_F(SoundtrackTest, TheStoryMeetsItsLoudnessGoalsAndSoundsTheSameOnEveryRun) {
    const std::string story = kAssets + "/ostmere.scene.json";
    const auto run = [&](const std::string& aName, const char* aOptions) {
        const std::filesystem::path wav = _folder / (aName + ".wav");
        const std::filesystem::path report = _folder / (aName + ".txt");
        // aOptions is appended directly, so it must be empty or start with a space.
        std::string command = kBinary + " play --quiet --scene " + story + " --audio-out " +
                              wav.string() + aOptions + " > " + report.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return std::make_pair(ReadFile(wav), ReadFile(report));
    };
    const auto [first, report] = run("first", " --loudness");
    const Loudness loudness = ReadLoudness(report);
    EXPECT_NEAR(loudness.Integrated, -16.0, 1.0) << report;
    EXPECT_LE(loudness.TruePeak, -1.0) << report;
    EXPECT_LE(loudness.LoudestRestAbove, 6.0) << report;
    // Every narration clip of the story speaks once.
    EXPECT_EQ(loudness.Stretches.size(), 18u) << report;
    for (const auto& [clip, ratio] : loudness.Stretches) {
        EXPECT_GE(ratio, 10.0) << clip;
    }
    // The second run leaves out --loudness, so equality also shows that measuring doesn't alter
    // the mix.
    EXPECT_EQ(run("second", "").first, first);
}

TEST_F(SoundtrackTest, AFadeOutEndsInSilenceWhenItsSourceStopsAndTheNextClipStartsAtItsFrame) {
    // The bundled story's clock ticks from its start and fades out before the piano begins.
    const std::string story = kAssets + "/ostmere.scene.json";
    auto samples = Samples(Play("story", 8.0, story, "auto"));
    long stop = FrameOf("story", "stop", "clock_tick");
    long piano = FrameOf("story", "play", "piano_muziek");
    // A stop past 60 keeps stop - 40 positive before the cast to an unsigned index. The next bound
    // keeps the silent stretch from being empty, as an empty one would pass with energy 0.
    ASSERT_GT(stop, 60);
    ASSERT_GT(piano, stop + 1);
    const auto frame = [](long aFrame) {
        return static_cast<std::size_t>(aFrame) * kSamplesPerFrame;
    };
    EXPECT_GT(Energy(samples, frame(stop - 40), frame(stop), 0), 0.0);
    EXPECT_EQ(Energy(samples, frame(stop + 1), frame(piano), 0), 0.0);
    EXPECT_EQ(Energy(samples, frame(stop + 1), frame(piano), 1), 0.0);
    // The piano fades in from silence: its first frame opens the fade, the next is heard.
    EXPECT_GT(Energy(samples, frame(piano), frame(piano + 2), 0), 0.0);
}

} // namespace
