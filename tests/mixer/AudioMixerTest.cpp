#include "mixer/AudioMixer.h"

#include "engine/media/AudioSource.h"
#include "tests/support/Clips.h"
#include "tests/support/EngineTest.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"
#include "mixer/WavWriter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace Testing {
namespace {

constexpr int kRate = 1000;

std::shared_ptr<Engine::AudioClip> Ramp(const std::string& aName, int aCount) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = aName;
    clip->SampleRate = kRate;
    for (int i = 0; i < aCount; ++i) {
        clip->Samples.push_back(static_cast<float>(i) / static_cast<float>(aCount));
    }
    clip->Length = static_cast<float>(aCount) / kRate;
    return clip;
}

// The left channel of aFrames mixed frames; checks that both channels carry the same.
std::vector<float> MixLeft(Mixing::AudioMixer& aMixer, int aFrames) {
    std::vector<float> stereo(static_cast<std::size_t>(aFrames) * 2, 99.0f);
    aMixer.Mix(stereo.data(), aFrames);
    std::vector<float> left;
    for (int i = 0; i < aFrames; ++i) {
        EXPECT_FLOAT_EQ(stereo[static_cast<std::size_t>(i) * 2],
                        stereo[static_cast<std::size_t>(i) * 2 + 1]);
        left.push_back(stereo[static_cast<std::size_t>(i) * 2]);
    }
    return left;
}

TEST(AudioMixerTest, RecordedClipsPlayFromThePlayheadAtTheirVolumeAndSum) {
    Mixing::AudioMixer mixer(kRate);
    auto ramp = Ramp("ramp", 100);
    mixer.Update({{1, 0.5f, 0.02f, false, ramp}});
    auto first = MixLeft(mixer, 4);
    EXPECT_THAT(first, testing::ElementsAre(
                           testing::FloatNear(0.10f, 1e-4f), testing::FloatNear(0.105f, 1e-4f),
                           testing::FloatNear(0.11f, 1e-4f), testing::FloatNear(0.115f, 1e-4f)));
    // A second source adds to the first; the first goes on where it was, not back to its
    // reported playhead, as long as that is close.
    mixer.Update({{1, 0.5f, 0.02f, false, ramp}, {2, 1.0f, 0.0f, false, ramp}});
    auto summed = MixLeft(mixer, 1);
    EXPECT_NEAR(summed[0], 0.5f * 0.24f + 0.0f, 1e-4f);
}

TEST(AudioMixerTest, VoicesFollowJumpsOfThePlayheadAndFallSilentWhenLeftOut) {
    Mixing::AudioMixer mixer(kRate);
    auto ramp = Ramp("ramp", 1000);
    mixer.Update({{1, 1.0f, 0.0f, false, ramp}});
    MixLeft(mixer, 10);
    mixer.Update({{1, 1.0f, 0.5f, false, ramp}}); // far from 0.01 s: a restart or a seek
    EXPECT_NEAR(MixLeft(mixer, 1)[0], 0.5f, 1e-4f);
    mixer.Update({});
    EXPECT_EQ(Peak(MixLeft(mixer, 50)), 0.0f);
}

TEST(AudioMixerTest, OneShotsEndWithTheirSamplesAndLoopsWrap) {
    auto ramp = Ramp("ramp", 100);
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "one-shot");
        Mixing::AudioMixer mixer(kRate);
        mixer.Update({{1, 1.0f, 0.0985f, loop, ramp}});
        auto tail = MixLeft(mixer, 3);
        EXPECT_NEAR(tail[0], 0.985f, 1e-3f);
        EXPECT_NEAR(tail[1], 0.99f, 1e-3f);
        EXPECT_NEAR(tail[2], loop ? 0.005f : 0.0f, 1e-3f);
    }
}

TEST(AudioMixerTest, LoudSumsAreClippedToFullScale) {
    Mixing::AudioMixer mixer(kRate);
    auto ramp = Ramp("ramp", 100);
    mixer.Update({{1, 1.0f, 0.09f, false, ramp}, {2, 1.0f, 0.09f, false, ramp}});
    EXPECT_FLOAT_EQ(MixLeft(mixer, 1)[0], 1.0f);
}

TEST(AudioMixerTest, ClipsWithoutSamplesSoundQuietAndDifferByName) {
    struct Case {
        const char* Name;
        bool Loop;
    };
    const Case kCases[] = {{"scene1_het_is_al_twee_uur", false},
                           {"scene4_die_boot", false},
                           {"vogels_fluiten", true},
                           {"heartbeat_normal", true}};
    std::vector<std::vector<float>> heard;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        Mixing::AudioMixer mixer(44100);
        mixer.Update({{1, 1.0f, 1.0f, c.Loop, SilentClip(c.Name, 10.0f)}});
        auto samples = MixLeft(mixer, 4410);
        EXPECT_GT(Peak(samples), 0.01f);
        EXPECT_LT(Peak(samples), 0.1f);
        heard.push_back(samples);
    }
    for (std::size_t a = 0; a < heard.size(); ++a) {
        for (std::size_t b = a + 1; b < heard.size(); ++b) {
            EXPECT_NE(heard[a], heard[b]) << kCases[a].Name << " and " << kCases[b].Name;
        }
    }
}

using AudioMixerPlayingVoicesTest = EngineTest;

TEST_F(AudioMixerPlayingVoicesTest, OnlyEnabledPlayingSourcesWithAClipAreMixed) {
    auto addSource = [&](const std::string& aName) -> Engine::AudioSource& {
        auto& source = CreateObject(aName).AddComponent<Engine::AudioSource>();
        source.Clip = SilentClip(aName, 5.0f);
        source.Volume = 0.25f;
        return source;
    };
    auto& playing = addSource("playing");
    playing.Play();
    addSource("stopped");
    auto& paused = addSource("paused");
    paused.Play();
    paused.Pause();
    auto& disabled = addSource("disabled");
    disabled.Play();
    disabled.Enabled = false;
    auto& inactive = addSource("inactive");
    inactive.Play();
    inactive.GetGameObject().SetActive(false);
    Step(0.5);

    Mixing::VoiceFinder finder;
    auto voices = finder.PlayingVoices(nullptr);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].SourceId, playing.InstanceId());
    EXPECT_FLOAT_EQ(voices[0].Volume, 0.25f);
    EXPECT_NEAR(voices[0].Playhead, 0.5f, 1e-3f);
    EXPECT_EQ(voices[0].Clip, playing.Clip);
}

TEST(AudioMixerTest, AVolumeChangeIsReachedAtTheEndOfTheMixAndPansAreAppliedPerChannel) {
    Mixing::AudioMixer mixer(kRate);
    auto flat = std::make_shared<Engine::AudioClip>();
    flat->Name = "flat";
    flat->SampleRate = kRate;
    flat->Samples.assign(1000, 0.5f);
    flat->Length = 1.0f;
    mixer.Update({{1, 1.0f, 0.0f, false, flat, {1.0f, 0.25f}}});
    std::vector<float> stereo(20);
    mixer.Mix(stereo.data(), 10);
    EXPECT_FLOAT_EQ(stereo[0], 0.5f);
    EXPECT_FLOAT_EQ(stereo[1], 0.125f);
    // A fade to silence over one frame of the story ends with that frame's last sample.
    mixer.Update({{1, 0.0f, 0.01f, false, flat, {1.0f, 0.25f}}});
    mixer.Mix(stereo.data(), 10);
    EXPECT_GT(stereo[0], 0.4f);
    EXPECT_FLOAT_EQ(stereo[18], 0.0f);
    EXPECT_FLOAT_EQ(stereo[19], 0.0f);
}

using AudioMixerStereoGainTest = EngineTest;

TEST_F(AudioMixerStereoGainTest, SpatialSourcesArePannedByDirectionAndAttenuatedByDistance) {
    struct Case {
        const char* Name;
        glm::vec3 Position;
        float Blend;
        float HeadYaw; // degrees
        glm::vec2 Gain;
    };
    const float root2 = std::sqrt(2.0f);
    const Case kCases[] = {
        {"ahead", {0, 0, 1}, 1.0f, 0.0f, {1.0f, 1.0f}},
        {"left", {-1, 0, 0}, 1.0f, 0.0f, {root2, 0.0f}},
        {"right", {1, 0, 0}, 1.0f, 0.0f, {0.0f, root2}},
        {"left, head turned to face it", {-1, 0, 0}, 1.0f, -90.0f, {1.0f, 1.0f}},
        {"behind, head turned left: on the left", {0, 0, -1}, 1.0f, -90.0f, {root2, 0.0f}},
        {"left at four times the minimum distance", {-4, 0, 0}, 1.0f, 0.0f, {root2 / 4, 0.0f}},
        {"flat", {-4, 0, 0}, 0.0f, 0.0f, {1.0f, 1.0f}},
        {"half spatial, left", {-1, 0, 0}, 0.5f, 0.0f, {(1 + root2) / 2, 0.5f}},
    };
    Engine::GameObject& head = CreateObject("Head");
    auto& source = CreateObject("Source").AddComponent<Engine::AudioSource>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        head.GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, c.HeadYaw, 0}));
        source.GetTransform().LocalPosition = c.Position;
        source.SpatialBlend = c.Blend;
        glm::vec2 gain = Mixing::AudioMixer::StereoGain(source, head.GetTransform());
        EXPECT_NEAR(gain.x, c.Gain.x, 1e-4f);
        EXPECT_NEAR(gain.y, c.Gain.y, 1e-4f);
    }
}

} // namespace
} // namespace Testing
