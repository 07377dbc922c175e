/*
 * Feeds hand-made voices to the mixer and compares the interleaved stereo it produces with values
 * worked out from simple clips: ramps, constants, noise and tones. Control follows the mixer's own
 * cycle: Update hands over the voices of the moment, then Mix renders the next frames, and a voice
 * keeps its position and levels from one Mix to the next. Two further groups test what feeds that
 * cycle: the finder that picks playing sources out of a scene, and the head model that turns a
 * source's place into gain, delay and dullness per ear. Tests of sound over time depend on the
 * order of Update and Mix, because changes glide from the state the previous Mix left behind.
 */
#include "mixer/AudioMixer.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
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
#include <numbers>
#include <vector>

namespace Testing {
namespace {

// At 1000 samples per second one frame is one millisecond, so a playhead of 0.02 s is simply
// sample 20.
constexpr int kRate = 1000;

// Sample i has the value i / aCount, so a mixed value tells which position was read: in a ramp of
// 100, a value of 0.24 at full volume means sample 24. aCount must not be 0 for the length to mean
// anything.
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
    // The buffer starts at 99, far outside the mixer's clipped range, so a frame that Mix fails to
    // write stands out in the values returned.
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
    // A voice lists its source id, volume, playhead in seconds, loop flag, clip and what each ear
    // hears; empty braces for the last leave both ears alike. Playhead 0.02 s is sample 20, value
    // 0.20, which at half volume gives 0.10 and then rises by 0.005 per frame.
    mixer.Update({{1, 0.5f, 0.02f, false, ramp, {}}});
    auto first = MixLeft(mixer, 4);
    EXPECT_THAT(first, testing::ElementsAre(
                           testing::FloatNear(0.10f, 1e-4f), testing::FloatNear(0.105f, 1e-4f),
                           testing::FloatNear(0.11f, 1e-4f), testing::FloatNear(0.115f, 1e-4f)));
    // A second source adds to the first; the first goes on where it was, not back to its
    // reported playhead, as long as that is close.
    mixer.Update({{1, 0.5f, 0.02f, false, ramp, {}}, {2, 1.0f, 0.0f, false, ramp, {}}});
    auto summed = MixLeft(mixer, 1);
    // After four frames the first voice stands at sample 24 and gives 0.5 * 0.24 = 0.12; going
    // back to the reported 0.02 s would give 0.10. The second starts on the ramp's first sample,
    // which is 0.
    EXPECT_NEAR(summed[0], 0.5f * 0.24f + 0.0f, 1e-4f);
}

TEST(AudioMixerTest, VoicesFollowJumpsOfThePlayheadAndFallSilentWhenLeftOut) {
    Mixing::AudioMixer mixer(kRate);
    auto ramp = Ramp("ramp", 1000);
    mixer.Update({{1, 1.0f, 0.0f, false, ramp, {}}});
    MixLeft(mixer, 10);
    mixer.Update({{1, 1.0f, 0.5f, false, ramp, {}}}); // far from 0.01 s: a restart or a seek
    EXPECT_NEAR(MixLeft(mixer, 1)[0], 0.5f, 1e-4f);
    // A voice missing from the list has to stop at once: the peak over all 50 following frames
    // must be exactly 0, with no tail.
    mixer.Update({});
    EXPECT_EQ(Peak(MixLeft(mixer, 50)), 0.0f);
}

TEST(AudioMixerTest, OneShotsEndWithTheirSamplesAndLoopsWrap) {
    auto ramp = Ramp("ramp", 100);
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "one-shot");
        Mixing::AudioMixer mixer(kRate);
        // Playhead 0.0985 s lies halfway between samples 98 and 99, so the first value is 0.985.
        // The next position, 99.5, has no later sample to blend with and holds 0.99 in both modes.
        // At 100.5 the loop wraps to 0.5 and gives 0.005, while the one-shot has ended.
        mixer.Update({{1, 1.0f, 0.0985f, loop, ramp, {}}});
        auto tail = MixLeft(mixer, 3);
        EXPECT_NEAR(tail[0], 0.985f, 1e-3f);
        EXPECT_NEAR(tail[1], 0.99f, 1e-3f);
        EXPECT_NEAR(tail[2], loop ? 0.005f : 0.0f, 1e-3f);
    }
}

TEST(AudioMixerTest, LoudSumsAreClippedToFullScale) {
    Mixing::AudioMixer mixer(kRate);
    auto ramp = Ramp("ramp", 100);
    // Both voices start at sample 90, value 0.9, so the plain sum would be 1.8.
    mixer.Update({{1, 1.0f, 0.09f, false, ramp, {}}, {2, 1.0f, 0.09f, false, ramp, {}}});
    EXPECT_FLOAT_EQ(MixLeft(mixer, 1)[0], 1.0f);
}

// A clip without samples still has to be heard, softly, with a sound that depends on its name.
// Each case gets a new mixer and the same playhead, so no state is carried from one clip to the
// next.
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
        mixer.Update({{1, 1.0f, 1.0f, c.Loop, SilentClip(c.Name, 10.0f), {}}});
        auto samples = MixLeft(mixer, 4410);
        EXPECT_GT(Peak(samples), 0.01f);
        EXPECT_LT(Peak(samples), 0.1f);
        heard.push_back(samples);
    }
    // The inner loop starts after the outer index, so each pair is compared once and no clip with
    // itself.
    for (std::size_t a = 0; a < heard.size(); ++a) {
        for (std::size_t b = a + 1; b < heard.size(); ++b) {
            EXPECT_NE(heard[a], heard[b]) << kCases[a].Name << " and " << kCases[b].Name;
        }
    }
}

using AudioMixerPlayingVoicesTest = EngineTest;

// Each rejected source breaks one condition: never started, paused, disabled or on an inactive
// object. The last two were playing first, which shows that having been started is not enough.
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

// The voices the finder gives, as the plain walk of the whole scene finds them.
std::vector<std::uint64_t> WalkedSources() {
    std::vector<std::uint64_t> ids;
    for (auto* source : Engine::SceneManager::Current().FindObjectsOfType<Engine::AudioSource>()) {
        if (source->Enabled && source->IsPlaying() && source->Clip) {
            ids.push_back(source->InstanceId());
        }
    }
    return ids;
}

TEST_F(AudioMixerPlayingVoicesTest, TheKeptListFindsWhatAWalkOfTheSceneFinds) {
    // One finder serves the entire test. A new one for each check would build its list afresh and
    // could not show that a kept list follows the changes in the scene.
    Mixing::VoiceFinder finder;
    const auto found = [&] {
        std::vector<std::uint64_t> ids;
        for (const auto& voice : finder.PlayingVoices(nullptr)) {
            ids.push_back(voice.SourceId);
        }
        return ids;
    };
    auto& room = CreateObject("Room");
    auto addSource = [&](const std::string& aName,
                         Engine::Transform* aParent) -> Engine::AudioSource& {
        auto& source = CreateObject(aName, aParent).AddComponent<Engine::AudioSource>();
        // At 50 s the clips outlast the whole test, so none leaves the list by reaching its end.
        source.Clip = SilentClip(aName, 50.0f);
        source.Play();
        return source;
    };
    addSource("first", &room.GetTransform());
    auto& second = addSource("second", nullptr);
    Step(0.1);
    EXPECT_EQ(found(), WalkedSources());
    // A source that joins later, one inside an object that goes inactive, one destroyed.
    auto& third = addSource("third", &room.GetTransform());
    Step(0.1);
    EXPECT_EQ(found(), WalkedSources());
    // The size is checked on its own because the two lists would also agree if both were empty or
    // lacked the same source.
    EXPECT_EQ(found().size(), 3u);
    room.SetActive(false);
    Step(0.1);
    EXPECT_EQ(found(), WalkedSources());
    room.SetActive(true);
    Engine::GameObject::Destroy(second);
    Step(0.1);
    EXPECT_EQ(found(), WalkedSources());
    // No step follows the stop, so the finder must read the playing state on each call rather than
    // remember it. With the second source destroyed and the third stopped, one remains.
    third.Stop();
    EXPECT_EQ(found(), WalkedSources());
    EXPECT_EQ(found().size(), 1u);
}

TEST(AudioMixerTest, AVolumeChangeIsReachedAtTheEndOfTheMixAndPansAreAppliedPerChannel) {
    Mixing::AudioMixer mixer(kRate);
    auto flat = std::make_shared<Engine::AudioClip>();
    flat->Name = "flat";
    flat->SampleRate = kRate;
    flat->Samples.assign(1000, 0.5f);
    flat->Length = 1.0f;
    // The pair holds the gains of the left and right ear: 0.5 * 1.0 and 0.5 * 0.25. A new voice
    // begins at its full level, so the very first frame already has these values.
    mixer.Update({{1, 1.0f, 0.0f, false, flat, {{1.0f, 0.25f}}}});
    std::vector<float> stereo(20);
    mixer.Mix(stereo.data(), 10);
    EXPECT_FLOAT_EQ(stereo[0], 0.5f);
    EXPECT_FLOAT_EQ(stereo[1], 0.125f);
    // A fade to silence over one frame of the story ends with that frame's last sample.
    mixer.Update({{1, 0.0f, 0.01f, false, flat, {{1.0f, 0.25f}}}});
    // The volume glides from 1 to 0 across the ten frames of this call. A straight ramp leaves
    // 0.45 in the first left sample; indices 18 and 19 are the two channels of the last frame and
    // must be exactly 0.
    mixer.Mix(stereo.data(), 10);
    EXPECT_GT(stereo[0], 0.4f);
    EXPECT_FLOAT_EQ(stereo[18], 0.0f);
    EXPECT_FLOAT_EQ(stereo[19], 0.0f);
}

using HeadModelTest = EngineTest;

// Takes a ratio of amplitudes, hence the factor 20: twice the amplitude is about 6 dB. The ratio
// must be above 0, which holds here because neither ear's gain falls to 0.
float Decibels(float aRatio) {
    return 20.0f * std::log10(aRatio);
}

TEST_F(HeadModelTest, TheNearEarIsLouderAndEarlierAndNeitherEarFallsSilent) {
    struct Case {
        const char* Name;
        glm::vec3 Position;
        float Blend;
        float HeadYaw;         // degrees
        float LeftOverRightDb; // of the gains
        float LeftLateMs;      // the left ear's delay minus the right's
    };
    const float most = Mixing::HeadModel::kMostDelay * 1000.0f;
    const Case kCases[] = {
        {"ahead", {0, 0, 1}, 1.0f, 0.0f, 0.0f, 0.0f},
        {"right", {1, 0, 0}, 1.0f, 0.0f, -9.0f, most},
        {"left", {-1, 0, 0}, 1.0f, 0.0f, 9.0f, -most},
        {"left, head turned to face it", {-1, 0, 0}, 1.0f, -90.0f, 0.0f, 0.0f},
        {"behind, head turned left: on the left", {0, 0, -1}, 1.0f, -90.0f, 9.0f, -most},
        {"flat", {-4, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    Engine::GameObject& head = CreateObject("Head");
    auto& source = CreateObject("Source").AddComponent<Engine::AudioSource>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        head.GetTransform().SetRotation(Engine::Transform::EulerToQuat({0, c.HeadYaw, 0}));
        source.GetTransform().LocalPosition = c.Position;
        source.SpatialBlend = c.Blend;
        const Mixing::Hearing heard = Mixing::HeadModel::Hear(source, head.GetTransform());
        EXPECT_GT(std::min(heard.Gain.x, heard.Gain.y), 0.3f);
        EXPECT_NEAR(Decibels(heard.Gain.x / heard.Gain.y), c.LeftOverRightDb, 0.01f);
        EXPECT_NEAR((heard.Delay.x - heard.Delay.y) * 1000.0f, c.LeftLateMs, 1e-4f);
        // Turning moves loudness between the ears but keeps the sum of the squared gains at 2. A 9
        // dB difference therefore means gains of about 1.33 and 0.47, which also satisfies the
        // lower bound of 0.3.
        EXPECT_NEAR(heard.Gain.x * heard.Gain.x + heard.Gain.y * heard.Gain.y, 2.0f, 1e-4f);
    }
    EXPECT_NEAR(most, 0.66f, 0.01f);
}

TEST_F(HeadModelTest, DistanceLowersBothEarsAndOnlyASourceBehindIsDull) {
    Engine::GameObject& head = CreateObject("Head");
    auto& source = CreateObject("Source").AddComponent<Engine::AudioSource>();
    source.SpatialBlend = 1.0f;
    const auto hear = [&](glm::vec3 aPosition) {
        source.GetTransform().LocalPosition = aPosition;
        return Mixing::HeadModel::Hear(source, head.GetTransform());
    };
    // Gain falls with the inverse of the distance, so 4 units ahead gives 1/4 in each ear.
    EXPECT_NEAR(hear({0, 0, 4}).Gain.x, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(hear({0, 0, 1}).Dullness, 0.0f);
    EXPECT_FLOAT_EQ(hear({1, 0, 0}).Dullness, 0.0f);
    EXPECT_FLOAT_EQ(hear({0, 0, -1}).Dullness, 1.0f);
    // Half the spatial blend halves the dullness of a source directly behind.
    source.SpatialBlend = 0.5f;
    EXPECT_FLOAT_EQ(hear({0, 0, -1}).Dullness, 0.5f);
}

// A clip of white noise at kRate 48 kHz, the same on every run.
std::shared_ptr<Engine::AudioClip> Noise(const std::string& aName, int aRate, float aSeconds) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = aName;
    clip->SampleRate = aRate;
    std::uint32_t state = 12345u;
    for (int i = 0; i < static_cast<int>(aSeconds * static_cast<float>(aRate)); ++i) {
        // The unsigned state wraps at 32 bits, which is well defined and makes the sequence
        // repeatable. Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by
        // 2^23 and subtracting 1 maps them to -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        clip->Samples.push_back(static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    clip->Length = aSeconds;
    return clip;
}

// The energy of aChannel of aStereo between aLowHz and aHighHz (a plain DFT, bins of 1/len).
double BandEnergy(const std::vector<float>& aStereo, int aChannel, int aRate, double aLowHz,
                  double aHighHz) {
    const std::size_t frames = aStereo.size() / 2;
    double energy = 0.0;
    // Frequencies become bin numbers, rounded down, with the upper one left out. For 1024 frames
    // at 48 kHz a bin is 46.875 Hz wide, so 4000 to 12000 Hz covers bins 85 to 255. A band
    // narrower than a bin may be empty and give 0.
    for (auto bin = static_cast<std::size_t>(aLowHz * frames / aRate);
         bin < static_cast<std::size_t>(aHighHz * frames / aRate); ++bin) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t n = 0; n < frames; ++n) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(bin * n) / frames;
            re += aStereo[n * 2 + static_cast<std::size_t>(aChannel)] * std::cos(angle);
            im -= aStereo[n * 2 + static_cast<std::size_t>(aChannel)] * std::sin(angle);
        }
        energy += re * re + im * im;
    }
    return energy;
}

// Returns both channels untouched and, unlike MixLeft, does not require them to be equal, so it
// suits voices that differ between the ears.
std::vector<float> MixStereo(Mixing::AudioMixer& aMixer, int aFrames) {
    std::vector<float> stereo(static_cast<std::size_t>(aFrames) * 2);
    aMixer.Mix(stereo.data(), aFrames);
    return stereo;
}

TEST(AudioMixerTest, ASourceBehindHasLessAboveFourKilohertzThanTheSameAhead) {
    constexpr int kHigh = 48000;
    const auto noise = Noise("noise", kHigh, 1.0f);
    const auto heardFrom = [&](Mixing::Hearing aHeard) {
        // A new mixer for each call lets both runs read the same stretch of noise, so the
        // difference in energy comes from the hearing alone.
        Mixing::AudioMixer mixer(kHigh);
        mixer.Update({{1, 1.0f, 0.0f, false, noise, aHeard}});
        MixStereo(mixer, 480); // the filters settle
        return MixStereo(mixer, 1024);
    };
    const std::vector<float> ahead = heardFrom({});
    Mixing::Hearing behind;
    behind.Dullness = 1.0f;
    const std::vector<float> dull = heardFrom(behind);
    const double aheadHigh = BandEnergy(ahead, 0, kHigh, 4000.0, 12000.0);
    const double behindHigh = BandEnergy(dull, 0, kHigh, 4000.0, 12000.0);
    // A quarter of the energy is a drop of about 6 dB.
    EXPECT_LT(behindHigh, aheadHigh / 4.0);
    // Low sounds pass the head alike.
    EXPECT_NEAR(BandEnergy(dull, 0, kHigh, 50.0, 400.0) / BandEnergy(ahead, 0, kHigh, 50.0, 400.0),
                1.0, 0.2);
}

TEST(AudioMixerTest, EachEarHearsTheSourceDelayedByItsOwnDelay) {
    constexpr int kHigh = 48000;
    const auto noise = Noise("noise", kHigh, 1.0f);
    constexpr std::size_t kLag = 30; // samples, 0.625 ms
    Mixing::Hearing right;
    // The sound comes from the right, so it is the left ear that hears it late. The right channel
    // has no delay and serves as the reference.
    right.Delay = {static_cast<float>(kLag) / kHigh, 0.0f};
    Mixing::AudioMixer mixer(kHigh);
    mixer.Update({{1, 1.0f, 0.0f, false, noise, right}});
    const std::vector<float> stereo = MixStereo(mixer, 2000);
    // Earlier left samples have no counterpart in the right channel, so the comparison begins at
    // the lag.
    for (std::size_t n = kLag; n < 2000; ++n) {
        ASSERT_NEAR(stereo[n * 2], stereo[(n - kLag) * 2 + 1], 1e-4f) << "at sample " << n;
    }
    // Two silent channels would pass the loop above, so there has to be real sound as well.
    EXPECT_GT(Peak(stereo), 0.5f);
}

TEST(AudioMixerTest, TurningTheHeadFromOneSideToTheOtherNeitherClicksNorSteps) {
    constexpr int kHigh = 48000;
    constexpr double kHz = 440.0;
    auto tone = std::make_shared<Engine::AudioClip>();
    tone->Name = "tone";
    tone->SampleRate = kHigh;
    for (int i = 0; i < kHigh; ++i) {
        tone->Samples.push_back(
            static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * kHz * i / kHigh)));
    }
    tone->Length = 1.0f;
    Mixing::Hearing left;
    left.Gain = {1.3f, 0.45f};
    left.Delay = {0.0f, Mixing::HeadModel::kMostDelay};
    Mixing::Hearing right;
    right.Gain = {0.45f, 1.3f};
    right.Delay = {Mixing::HeadModel::kMostDelay, 0.0f};
    right.Dullness = 1.0f;
    Mixing::AudioMixer mixer(kHigh);
    std::vector<float> heard;
    // One frame of the story (800 samples) per turn: the head swings at its fastest.
    for (int block = 0; block < 8; ++block) {
        // The reported playhead advances by exactly the 800 frames mixed per block, so the mixer
        // sees no jump and the sole changes are those in gain, delay and dullness.
        const double playhead = block * 800.0 / kHigh;
        mixer.Update(
            {{1, 1.0f, static_cast<float>(playhead), false, tone, block % 2 ? right : left}});
        const std::vector<float> stereo = MixStereo(mixer, 800);
        heard.insert(heard.end(), stereo.begin(), stereo.end());
    }
    // The tone's own slope at its loudest, in either ear, bounds every step between samples.
    const float slope = static_cast<float>(1.3 * 0.5 * 2.0 * std::numbers::pi * kHz / kHigh);
    for (std::size_t i = 2; i < heard.size(); ++i) {
        // Samples two apart belong to the same ear. The extra tenth leaves room for the glides in
        // gain and delay.
        ASSERT_LE(std::abs(heard[i] - heard[i - 2]), slope * 1.1f) << "at sample " << i / 2;
    }
}

TEST(AudioMixerTest, WhileWordsSoundTheRestIsLoweredByTheDuckInRampsWithoutSteps) {
    // The three-second ramp serves as the voice, and its text and spoken range mark the words as
    // lasting from 1 s to 2 s. Outside that range the clip still sounds but must not lower the
    // music.
    auto words = std::make_shared<Engine::AudioClip>(*Ramp("words", 3 * kRate));
    words->Text = "Die boot!";
    words->SpokenFrom = 1.0f;
    words->SpokenTo = 2.0f;
    auto music = std::make_shared<Engine::AudioClip>();
    music->Name = "music";
    music->SampleRate = kRate;
    music->Samples.assign(3 * kRate, 0.5f);
    music->Length = 3.0f;
    Mixing::AudioMixer mixer(kRate);
    // Quiet enough that the sum is never clipped.
    mixer.Update({{1, 0.4f, 0.0f, false, words, {}}, {2, 1.0f, 0.0f, false, music, {}}});
    std::vector<float> out(3 * kRate * 2);
    std::vector<float> speech(out.size());
    // One call renders all three seconds, so the mixer has to lower and raise the music inside a
    // single mix. The third buffer receives the speech by itself.
    mixer.Mix(out.data(), 3 * kRate, speech.data());
    std::vector<float> duck;
    // Subtracting the speech from the mix leaves the music, and dividing by its constant 0.5 gives
    // the gain applied at each frame. This works while nothing is clipped: the voice stays below
    // 0.4 and the music at 0.5. Even indices are the left channel.
    for (std::size_t i = 0; i < out.size(); i += 2) {
        duck.push_back((out[i] - speech[i]) / 0.5f);
    }
    const float down = std::pow(10.0f, Mixing::AudioMixer::kDuckDb / 20.0f);
    const auto at = [&](double aSeconds) {
        return duck[static_cast<std::size_t>(aSeconds * kRate)];
    };
    EXPECT_FLOAT_EQ(at(0.5), 1.0f);
    // The gain is already fully down at the first word, so the ramp has to begin before the words
    // do.
    EXPECT_NEAR(at(1.0), down, 1e-4f); // down when the words begin
    EXPECT_NEAR(at(1.9), down, 1e-4f);
    EXPECT_FLOAT_EQ(at(2.5), 1.0f);
    // A linear ramp spreads the whole drop over its length in samples, and no two neighbouring
    // gains may differ by more than that share plus 1% for rounding.
    const float step =
        (1.0f - down) / static_cast<float>(Mixing::AudioMixer::kDuckRampSeconds * kRate);
    for (std::size_t i = 1; i < duck.size(); ++i) {
        ASSERT_LE(std::abs(duck[i] - duck[i - 1]), step * 1.01f) << "at sample " << i;
    }
    // The voice itself is not lowered.
    EXPECT_NEAR(speech[static_cast<std::size_t>(1.5 * kRate) * 2], 0.4f * 0.5f, 1e-3f);
}

} // namespace
} // namespace Testing
