/*
 * Checks AudioController on a scene of audio sources, with time moved on by stepping frames.
 * LoadSources builds the scene, a request then arrives through the event dispatcher or as a direct
 * call with a delay and a fade, and the test steps frames and reads the source's state and volume.
 * Many tests stop one frame before a deadline and then step once more, which pins an effect to its
 * exact frame.
 */
#include "tests/support/EngineTest.h"

#include "audio/AudioController.h"
#include "framework/AudioEventProperties.h"
#include "engine/media/AudioSource.h"
#include "engine/core/Errors.h"
#include "framework/EventDispatcher.h"

#include <sstream>

namespace {

using Korvel::Events::EventDispatcher;

// Has to equal the frame length that the fixture steps by, or the "one frame before" checks miss
// their frame.
constexpr double kFrame = 1.0 / 60;

class AudioControllerTest : public Testing::EngineTest {
protected:
    // The base fixture is set up first. The clip is far longer than the time any test steps, so a
    // source falls silent because of a request and not because its clip ran out.
    void SetUp() override {
        EngineTest::SetUp();
        AddClip("long", 10000.0f);
    }

    // Puts one child object per name under the controller's object. The names are pasted into the
    // JSON unescaped, so they must not hold quotes or backslashes. Volume 0.8 is the scene level
    // that later checks compare with; being below 1, it shows whether a play returns to the
    // scene's value or to full volume.
    void LoadSources(const std::vector<std::string>& aNames, const std::string& aInactive = "") {
        std::ostringstream json;
        json
            << R"({"name": "audio", "objects": [{"name": "Audio", "components": [{"type": "AudioController"}], "children": [)";
        for (std::size_t i = 0; i < aNames.size(); ++i) {
            json
                << (i ? "," : "") << R"({"name": ")" << aNames[i] << R"(", "active": )"
                << (aNames[i] == aInactive ? "false" : "true")
                << R"(, "components": [{"type": "AudioSource", "Clip": {"clip": "long"}, "Volume": 0.8}]})";
        }
        json << "]}]}";
        LoadSceneText(json.str());
    }
    // Inactive objects are searched too, since a test has to look at a source on one. Of two
    // sources with the same name, the first found is returned.
    Engine::AudioSource& Source(const std::string& aId) const {
        for (auto* source : CurrentScene().FindObjectsOfType<Engine::AudioSource>(true)) {
            if (source->GetGameObject().GetName() == aId) {
                return *source;
            }
        }
        throw std::runtime_error("no source " + aId);
    }
    // Usable only while the controller exists, because Ins() gives null after its destruction.
    AudioController& Audio() const { return *AudioController::Ins(); }
};

TEST_F(AudioControllerTest, EventsTakeABareIdOrARecordAndIgnoreOtherPayloads) {
    LoadSources({"clock_tick", "scream"});
    EventDispatcher::Ins().DispatchEvent("PLAY_AUDIO", std::string("clock_tick"));
    EXPECT_FALSE(Source("clock_tick").IsPlaying()) << "never inside the call";
    StepFrames(1);
    EXPECT_TRUE(Source("clock_tick").IsPlaying());
    EXPECT_LT(Source("clock_tick").Volume, 0.8f);
    // The frame that started the source counts towards the fade: it and these 29 frames make 30,
    // and the fade is over at the next one.
    Step(0.5 - kFrame);
    EXPECT_LT(Source("clock_tick").Volume, 0.8f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Source("clock_tick").Volume, 0.8f) << "a 0.5 s fade-in from the timer's update";

    // A bool is neither an id nor a record, so the event must leave the source playing.
    EventDispatcher::Ins().DispatchEvent("STOP_AUDIO", true);
    Step(1.0);
    EXPECT_TRUE(Source("clock_tick").IsPlaying());

    // The record asks for a delay of 1 s and no fade. It is dispatched by address, so it has to
    // live at least until the call returns.
    AudioEventProperties request("scream", 1.0f, 0.0f);
    EventDispatcher::Ins().DispatchEvent("PLAY_AUDIO", &request);
    Step(1.0 - kFrame);
    EXPECT_FALSE(Source("scream").IsPlaying());
    StepFrames(1);
    EXPECT_TRUE(Source("scream").IsPlaying());
    EXPECT_FLOAT_EQ(Source("scream").Volume, 0.8f) << "a zero fade sounds at full volume at once";
}

TEST_F(AudioControllerTest, APlayRequestForAPlayingSourceChangesNothing) {
    LoadSources({"a"});
    Audio().PlayAudio("a", 0, 0);
    Step(2.0);
    // Moves the volume off the scene level. A play that started the source afresh would bring back
    // 0.8, so 0.5 below shows the request was dropped.
    Audio().SetVolume("a", 0.5f, 0, 0);
    StepFrames(1);
    float playhead = Source("a").Playhead();
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Source("a").Volume, 0.5f);
    EXPECT_GT(Source("a").Playhead(), playhead) << "not restarted";
}

TEST_F(AudioControllerTest, TheNewestPlayRequestWinsWithItsOwnDelay) {
    LoadSources({"a"});
    Audio().PlayAudio("a", 5, 0);
    Step(2.0);
    Audio().PlayAudio("a", 1, 0);
    Step(1.0 - kFrame);
    EXPECT_FALSE(Source("a").IsPlaying());
    StepFrames(1);
    EXPECT_TRUE(Source("a").IsPlaying());
    Source("a").Stop();
    // The second request played at 3 s. Stepping on to 6 s passes the 5 s mark of the first one,
    // which would have started the source again.
    Step(3.0);
    EXPECT_FALSE(Source("a").IsPlaying()) << "the first request was withdrawn";
}

TEST_F(AudioControllerTest, APendingStopIsNotWithdrawnByALaterPlay) {
    LoadSources({"a"});
    Audio().StopAudio("a", 10, 0);
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    EXPECT_TRUE(Source("a").IsPlaying());
    // One frame has passed already, so this ends one frame short of the 10 s of the stop, and the
    // next frame reaches it.
    Step(10.0 - 2 * kFrame);
    EXPECT_TRUE(Source("a").IsPlaying());
    StepFrames(1);
    EXPECT_FALSE(Source("a").IsPlaying());
    EXPECT_FLOAT_EQ(Source("a").Volume, 0.0f);
}

TEST_F(AudioControllerTest, APlayDuringAFadeOutIsIgnoredAndThePauseCompletes) {
    LoadSources({"a"});
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    Audio().PauseAudio("a", 0, 2);
    Step(1.0);
    // Comes halfway through the 2 s fade. At 2.5 s the pause has completed, so the play neither
    // cut the fade short nor was kept for later.
    Audio().PlayAudio("a", 0, 0);
    Step(1.5);
    EXPECT_FALSE(Source("a").IsPlaying());
    EXPECT_TRUE(Source("a").IsPaused());
}

TEST_F(AudioControllerTest, KillTweenAbandonsTheFadeSoTheStopNeverComes) {
    LoadSources({"a"});
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    Audio().StopAudio("a", 0, 2);
    Step(1.0);
    float level = Source("a").Volume;
    // The stop waits for the end of its fade. With the fade gone at 1 s, the source plays on at
    // the level reached, even at 4 s, well past the planned 2 s.
    Audio().KillTween("a");
    Step(3.0);
    EXPECT_TRUE(Source("a").IsPlaying());
    EXPECT_FLOAT_EQ(Source("a").Volume, level);
}

TEST_F(AudioControllerTest, StopAllCancelsPendingPlaysButNotPendingStops) {
    LoadSources({"a", "b"});
    Audio().PlayAudio("b", 0, 0);
    StepFrames(1);
    Audio().PlayAudio("a", 2, 0);
    Audio().StopAudio("b", 3, 0);
    Audio().StopAllAudio();
    EXPECT_FALSE(Source("b").IsPlaying()) << "stopped at once";
    // Starts "b" again so that the pending stop has something to act on. At 2.5 s the play of "a"
    // due at 2 s has not come, while at 3.5 s the stop due at 3 s has.
    Audio().PlayAudio("b", 0, 0);
    Step(2.5);
    EXPECT_FALSE(Source("a").IsPlaying()) << "the pending play was cancelled";
    EXPECT_TRUE(Source("b").IsPlaying());
    Step(1.0);
    EXPECT_FALSE(Source("b").IsPlaying()) << "the pending stop still ran";
}

TEST_F(AudioControllerTest, SetVolumeLowersGraduallyAndTheNextPlayReturnsToTheSceneLevel) {
    LoadSources({"a"});
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    Audio().SetVolume("a", 0.2f, 0, 4);
    // Half of the 4 s fade, so the volume must lie strictly between 0.8 and 0.2; a jump at either
    // end would fail.
    Step(2.0);
    EXPECT_GT(Source("a").Volume, 0.2f);
    EXPECT_LT(Source("a").Volume, 0.8f);
    Step(2.0);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Source("a").Volume, 0.2f);
    EXPECT_TRUE(Source("a").IsPlaying());
    Audio().PauseAudio("a", 0, 0);
    StepFrames(1);
    Audio().PlayAudio("a", 0, 0);
    StepFrames(1);
    // The 0.2 set before lasts until the source is paused and played again; the new play goes back
    // to the scene's 0.8.
    EXPECT_FLOAT_EQ(Source("a").Volume, 0.8f);
}

TEST_F(AudioControllerTest, UnknownIdsAndSourcesOnInactiveObjectsAreIgnored) {
    LoadSources({"a", "hidden"}, "hidden");
    Audio().PlayAudio("hidden", 0, 0);
    Audio().PlayAudio("nothing", 0, 0);
    Audio().StopAudio("", 0, 0);
    Audio().SetVolume("nothing", 1, 0, 0);
    Audio().KillTween("nothing");
    Step(1.0);
    EXPECT_FALSE(Source("hidden").IsPlaying());
    // Requests for unknown ids are dropped without an error in the log.
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

TEST_F(AudioControllerTest, AfterDestructionThereIsNoInstanceAndNoListener) {
    LoadSources({"a"});
    EXPECT_EQ(AudioController::GetSingleton(), &Audio());
    Engine::GameObject::Destroy(*CurrentScene().Find("Audio"));
    // The checks come after a frame has been stepped, which gives the destruction time to take
    // effect.
    StepFrames(1);
    EXPECT_EQ(AudioController::Ins(), nullptr);
    // Ins() reports a missing controller as null, while Require() throws, so callers choose how to
    // handle its absence.
    EXPECT_THROW(AudioController::Require(), Engine::MissingObjectError);
    for (const char* event : {"PLAY_AUDIO", "PAUSE_AUDIO", "STOP_AUDIO"}) {
        EXPECT_EQ(EventDispatcher::Ins().ListenerCount(event), 0u) << event;
    }
}

TEST_F(AudioControllerTest, TwoSourcesOfOneNameStopTheCreationWithAClearError) {
    LoadSources({"a", "a", "b"});
    EXPECT_TRUE(HasLogContaining("two audio sources are named \"a\""));
    // The creation broke off before the controller began to listen, so play events no longer reach
    // it. The instance itself can still be reached, which the direct call below makes use of.
    EXPECT_EQ(EventDispatcher::Ins().ListenerCount("PLAY_AUDIO"), 0u);
    Audio().PlayAudio("b", 0, 0);
    StepFrames(1);
    EXPECT_FALSE(Source("b").IsPlaying()) << "the sources after the duplicate are not known";
}

} // namespace
