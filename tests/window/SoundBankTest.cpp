/*
 * Checks two sides of the sound bank: reading a WAV file, which must fail for stereo, and giving a
 * named clip its samples. The first part writes its own file to a temporary folder. The second
 * reads OSTMERE_SOUNDS_DIR, so it needs the generated sounds to be there.
 */
#include "window/SoundBank.h"

#include "engine/AudioClip.h"
#include "window/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Testing {
namespace {

std::shared_ptr<Engine::AudioClip> Silent(const std::string& aName, float aLength) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = aName;
    clip->Length = aLength;
    return clip;
}

// Answers 0 for an empty vector, so a clip without samples fails the loudness check below.
float Peak(const std::vector<float>& aSamples) {
    float peak = 0.0f;
    for (float sample : aSamples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

TEST(SoundBankTest, ClipsTakeTheSamplesOfTheirFileAndKeepTheirOwnWithout) {
    const auto folder = std::filesystem::temp_directory_path() / "ostmere-soundbank-test";
    std::filesystem::create_directories(folder);
    {
        // A stereo file is refused: the generated sounds are mono.
        Desktop::WavWriter stereo;
        std::string error;
        ASSERT_TRUE(stereo.Open((folder / "stereo.wav").string(), 8000, error)) << error;
        // Interleaved left and right values: four floats make two frames, and Write is given the
        // frame count.
        const float frames[4] = {0.5f, 0.5f, -0.5f, -0.5f};
        stereo.Write(frames, 2);
        ASSERT_TRUE(stereo.Close());
    }
    Engine::AudioClip read;
    std::string error;
    EXPECT_FALSE(Desktop::SoundBank::ReadWav(folder / "stereo.wav", read, error));
    EXPECT_NE(error.find("not mono"), std::string::npos) << error;

    Desktop::SoundBank bank(OSTMERE_SOUNDS_DIR);
    std::shared_ptr<const Engine::AudioClip> narration = Silent("scene4_die_boot", 6.0f);
    auto loaded = bank.WithSamples(narration);
    ASSERT_NE(loaded, narration) << "no generated sound in " << OSTMERE_SOUNDS_DIR;
    // Shared pointers compare by address, so the second call must answer the same object, not an
    // equal copy.
    EXPECT_EQ(loaded, bank.WithSamples(narration));
    // Padded or cut to the declared length, so the window and headless runs keep one timing.
    EXPECT_NEAR(static_cast<double>(loaded->Samples.size()) / loaded->SampleRate, 6.0, 1e-3);
    EXPECT_GT(Peak(loaded->Samples), 0.3f);
    std::shared_ptr<const Engine::AudioClip> unknown = Silent("no_such_clip", 1.0f);
    // With no file for the name, the very clip passed in comes back.
    EXPECT_EQ(bank.WithSamples(unknown), unknown);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Testing
