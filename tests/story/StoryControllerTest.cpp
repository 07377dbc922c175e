/*
 * Checks the director's timed reactions to events: light changes, state requests, sell mode, audio
 * cues, withdrawal and the scene restart. Most tests load a scene without the start-up part, send
 * an event or call the director, step the clock and compare the cues recorded since a mark. Checks
 * that follow a call without a step see just what happens at once. Due times are met either to the
 * exact frame, by stepping one frame short and then one more, or within one frame.
 */
#include "tests/story/DirectorFixture.h"

#include "engine/core/Errors.h"
#include "engine/media/MeshRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/EventDispatcher.h"

#include <functional>
#include <optional>

namespace {

using Korvel::Events::EventDispatcher;

// Listeners run inside this call: tests read the result on the next line, and an exception thrown
// by a listener reaches the sender. Without aData the payload is an empty any, which is not the
// same as an empty string.
void Send(const std::string& aType, const std::any& aData = {}) {
    EventDispatcher::Ins().DispatchEvent(aType, aData);
}

// Gives the payloads, not the names, of the cues called aType, in order. Events and audio ids are
// looked up alike and the kind of cue is not compared, so for an audio id the size counts its
// plays, pauses and stops together.
std::vector<std::string> Names(const std::vector<Testing::Cue>& aCues, const std::string& aType) {
    std::vector<std::string> names;
    for (const auto& cue : aCues) {
        if (cue.Name == aType) {
            names.push_back(cue.Payload);
        }
    }
    return names;
}

// A director scene whose SET_STATE requests are seen but not entered, after its first frames.
class StoryControllerTest : public Testing::DirectorFixture {
protected:
    void LoadQuiet(const std::string& aExtra = "") {
        LoadDirectorScene({.WithStartup = false, .StartState = "", .DirectorExtra = aExtra});
        Step(2.0);
    }
};

TEST_F(StoryControllerTest, CreationRegistersTheDirectorAtSixtyFramesInTheDark) {
    LoadDirectorScene();
    EXPECT_EQ(StoryController::Ins(), &Director());
    EXPECT_EQ(StoryController::GetSingleton(), &Director());
    EXPECT_EQ(Engine::Platform::TargetFrameRate(), 60);
    EXPECT_EQ(Director().EnvironmentColor(), glm::vec4(0, 0, 0, 1));
    // The flag is true although the room is black: it stands for the light last asked for, while
    // the environment changes with SET_LIGHT_STATE.
    EXPECT_TRUE(Director().GlobalLightOn);
}

TEST_F(StoryControllerTest, AppInitializedEntersTheStartStateWithTheLightStillOff) {
    LoadDirectorScene();
    Mark start = MarkNow();
    Step(6.0);
    auto cues = CuesSince(start);
    EXPECT_EQ(Names(cues, "SET_LIGHT_STATE"), std::vector<std::string>{"false"});
    EXPECT_EQ(StatesEntered(), std::vector<std::string>{"START"});
    EXPECT_EQ(Names(cues, "clock_tick").size(), 1u);
    auto unlocks = Deliveries("unlock");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_NEAR(unlocks[0].Time - Deliveries("STATE_CHANGE")[0].Time, 4.0, 1.0 / 60 + 1e-6);
}

TEST_F(StoryControllerTest, LightRequestsCompareWithTheLastRequestNotWithTheRoom) {
    LoadQuiet();
    Director().GlobalLightOn = true;
    Mark mark = MarkNow();
    // The off request turns the flag to false, the first on request turns it back to true, and the
    // second finds it true and sends nothing: three calls, two cues. The flag moves at the call,
    // the room at the cue.
    Director().LightOff(0);
    Director().LightOn(4);
    Director().LightOn(4);
    EXPECT_TRUE(Director().GlobalLightOn);
    Step(5.0);
    auto cues = CuesSince(mark);
    ASSERT_EQ(Names(cues, "SET_LIGHT_STATE"), (std::vector<std::string>{"false", "true"}));
    // A delay of 0 still means the next frame, not the same call.
    EXPECT_NEAR(cues[0].Time, 1.0 / 60, 1e-6);
    EXPECT_NEAR(cues[1].Time, 4.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Director().EnvironmentColor(), glm::vec4(1, 1, 1, 1));

    Mark later = MarkNow();
    Director().LightOn(0);
    Step(1.0);
    EXPECT_TRUE(CuesSince(later).empty());
}

TEST_F(StoryControllerTest, SetLightStateSwitchesTheEnvironmentAndRejectsOtherPayloads) {
    LoadQuiet();
    Send("SET_LIGHT_STATE", true);
    EXPECT_EQ(Director().EnvironmentColor(), glm::vec4(1, 1, 1, 1));
    Send("SET_LIGHT_STATE", false);
    EXPECT_EQ(Director().EnvironmentColor(), glm::vec4(0, 0, 0, 1));
    EXPECT_THROW(Send("SET_LIGHT_STATE", std::string("on")), Engine::InvalidCastError);
    EXPECT_THROW(Send("SET_LIGHT_STATE"), Engine::MissingObjectError);
    EXPECT_THROW(Send("STATE_CHANGE", 3.0f), Engine::InvalidCastError);
    EXPECT_THROW(Send("action", true), Engine::InvalidCastError);
}

TEST_F(StoryControllerTest, LightFlickerGoesOffAndOnThenRequestsTheState) {
    LoadQuiet();
    Director().GlobalLightOn = true;
    Mark mark = MarkNow();
    Send("LIGHT_FLICKER", std::string("STORY_END"));
    Step(1.0);
    auto cues = CuesSince(mark);
    ASSERT_EQ(cues.size(), 3u);
    const std::pair<std::string, double> expected[] = {
        {"false", 0.2}, {"true", 0.3}, {"STORY_END", 0.4}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cues[i].Payload, expected[i].first);
        EXPECT_NEAR(cues[i].Time, expected[i].second, 1.0 / 60 + 1e-6);
    }

    Mark second = MarkNow();
    Send("LIGHT_FLICKER");
    Step(1.0);
    EXPECT_EQ(Names(CuesSince(second), "SET_LIGHT_STATE"),
              (std::vector<std::string>{"false", "true"}));
    EXPECT_TRUE(Names(CuesSince(second), "SET_STATE").empty());
}

TEST_F(StoryControllerTest, StateNamesAreSentAsGivenAndOnlyNoneStaysNone) {
    LoadQuiet(); // StartState unset
    struct Row {
        const char* name;
        std::function<void()> request;
        std::optional<std::string> sent;
    };
    const Row rows[] = {
        {"SetState of the empty string", [this] { Director().SetState("", 0); }, ""},
        {"SetState of none", [this] { Director().SetState(std::nullopt, 0); }, std::nullopt},
        {"LIGHT_FLICKER with the empty string", [] { Send("LIGHT_FLICKER", std::string()); }, ""},
        {"APP_INITIALIZED without a StartState", [] { Send("APP_INITIALIZED"); }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearDeliveries();
        row.request();
        Step(1.0);
        auto requests = Deliveries("SET_STATE");
        ASSERT_EQ(requests.size(), 1u);
        // The pointer form gives null both for no payload and for a payload of another type. The
        // has_value check tells these apart, so a wrongly typed payload can't pass for none.
        const std::string* sent = std::any_cast<std::string>(&requests[0].Payload);
        EXPECT_EQ(requests[0].Payload.has_value(), row.sent.has_value());
        EXPECT_EQ(sent ? std::optional(*sent) : std::nullopt, row.sent);
    }
}

TEST_F(StoryControllerTest, IntroSwitchesTheIntroCanvasOffAfterOneSecond) {
    LoadQuiet();
    Send("STATE_CHANGE", std::string("STORY_INTRO"));
    Engine::GameObject* intro = CurrentScene().Find("Intro");
    // 59 frames, one short of a second; the single frame after them is the 60th, so the switch is
    // pinned to its exact frame.
    Step(59.0 / 60);
    EXPECT_TRUE(intro->ActiveSelf());
    StepFrames(1);
    EXPECT_FALSE(intro->ActiveSelf());
}

TEST_F(StoryControllerTest, TvShowsTheTickerAfterFiveSeconds) {
    LoadQuiet();
    Send("action", std::string("tv"));
    Engine::GameObject* ticker = CurrentScene().Find("Ticker");
    Step(299.0 / 60);
    EXPECT_FALSE(ticker->ActiveSelf());
    StepFrames(1);
    EXPECT_TRUE(ticker->ActiveSelf());
    EXPECT_TRUE(ticker->GetComponent<Engine::MeshRenderer>()->Enabled);
}

TEST_F(StoryControllerTest, SellModeSwallowsOtherIdsAndTheLastSaleStartsTheNarration) {
    LoadQuiet();
    Send("START_SELL_MODE");
    EXPECT_TRUE(Director().IsSellModeActive());
    Mark mark = MarkNow();
    // Neither this id nor the next is sold: they leave the count alone and request no state. The
    // lamp counts twice, because sales are counted and not different items, so the kast is the
    // third sale and ends the mode.
    Send("action", std::string("foto_dochter"));
    Send("action", std::string("naar_eind"));
    Send("action", std::string("lamp"));
    Send("action", std::string("lamp"));
    EXPECT_EQ(Director().ItemsSold(), 2);
    EXPECT_TRUE(Director().IsSellModeActive());
    Send("action", std::string("kast"));
    EXPECT_FALSE(Director().IsSellModeActive());
    EXPECT_EQ(Director().ItemsSold(), 3);
    EXPECT_EQ(Deliveries("ALL_ITEMS_SOLD").size(), 1u);
    // Long enough for the last cue checked, the unlock at 67 s. No frame has passed since the
    // mark, so the times below also count from the last sale.
    Step(70.0);

    auto cues = CuesSince(mark);
    EXPECT_EQ(Names(cues, "SELL"), (std::vector<std::string>{"lamp", "lamp", "kast"}));
    EXPECT_TRUE(Names(cues, "SET_STATE").empty());
    EXPECT_EQ(Names(cues, "sell_lamp").size(), 1u) << "a playing source is not restarted";
    EXPECT_EQ(Names(cues, "sell_kast").size(), 1u);
    const std::pair<std::string, double> narration[] = {{"scene6_kelto_midden_in_de_nacht", 1},
                                                        {"scene7_wat_een_gezeik", 13},
                                                        {"scene8_zo_alles_in_de_schuur", 30}};
    for (const auto& [id, time] : narration) {
        auto found = std::find_if(cues.begin(), cues.end(), [&](auto& c) { return c.Name == id; });
        ASSERT_NE(found, cues.end()) << id;
        EXPECT_NEAR(found->Time, time, 1.0 / 60 + 1e-6) << id;
    }
    // The search is by payload. The foto_dochter action sent at the start can't be found by
    // mistake, since the cues hold what the director sends and not what it hears.
    auto unlock =
        std::find_if(cues.begin(), cues.end(), [](auto& c) { return c.Payload == "foto_dochter"; });
    ASSERT_NE(unlock, cues.end());
    EXPECT_NEAR(unlock->Time, 67.0, 1.0 / 60 + 1e-6);

    Send("START_SELL_MODE");
    // The count goes on from 3, so this one sale, the fourth, ends the mode again.
    Send("action", std::string("bank"));
    EXPECT_FALSE(Director().IsSellModeActive()) << "the count is never reset";
}

TEST_F(StoryControllerTest, StartSellModeRaisesTheNewsToFullVolume) {
    LoadQuiet();
    Source("TV_news_item").Volume = 0.3f;
    Mark mark = MarkNow();
    Send("START_SELL_MODE");
    StepFrames(1);
    EXPECT_FLOAT_EQ(Source("TV_news_item").Volume, 1.0f);
    Step(4.0);
    EXPECT_EQ(Names(CuesSince(mark), "unlock"), (std::vector<std::string>{"lamp", "kast", "bank"}));
}

TEST_F(StoryControllerTest, CancelAllWithdrawsPendingCuesAndTheRestart) {
    LoadQuiet();
    Director().GlobalLightOn = false;
    Send("STATE_CHANGE", std::string("STORY_CELL"));
    Source("heartbeat_fast").Play();
    Step(10.0);
    Mark mark = MarkNow();
    Send("action", std::string("cell_door"));
    Step(80.0);
    auto cues = CuesSince(mark);
    EXPECT_TRUE(Names(cues, "scene14_de_medicijnen_helpen_wel").empty());
    auto heartbeat =
        std::find_if(cues.begin(), cues.end(), [](auto& c) { return c.Name == "heartbeat_fast"; });
    ASSERT_NE(heartbeat, cues.end());
    EXPECT_EQ(heartbeat->Kind, "stop");
    EXPECT_EQ(heartbeat->Time, 0.0) << "stopped at once";
    EXPECT_EQ(Names(cues, "heartbeat_fast").size(), 1u)
        << "the pending pause still runs, on a stopped source";
    EXPECT_TRUE(Names(cues, "END_VOID").empty())
        << "the jump's own END_VOID is withdrawn with the rest";
    EXPECT_EQ(Names(cues, "unlock"), std::vector<std::string>{});

    StoryController* director = &Director();
    Send("STATE_CHANGE", std::string("STORY_END_KELTO2"));
    Step(5.0);
    // The restart is due 12 s after the state. The kill comes at 5 s and the steps run on to 15 s,
    // so a restart left pending would have replaced the director by then.
    Director().KillRunningStoryElements();
    Step(10.0);
    EXPECT_EQ(StoryController::Ins(), director) << "the restart was withdrawn";
}

TEST_F(StoryControllerTest, EndStateReloadsTheSceneTwelveSecondsLater) {
    LoadQuiet();
    StoryController* director = &Director();
    Send("STATE_CHANGE", std::string("STORY_END_KELTO2"));
    Step(719.0 / 60);
    EXPECT_EQ(StoryController::Ins(), director);
    StepFrames(1);
    // Ruled out first, because a null pointer would also differ from the old director: the scene
    // must have been loaded again, not merely unloaded.
    ASSERT_NE(StoryController::Ins(), nullptr);
    EXPECT_NE(StoryController::Ins(), director);
}

TEST_F(StoryControllerTest, DestructionCancelsTimersKillsTweensAndRemovesListeners) {
    LoadQuiet();
    Send("action", std::string("tv"));
    Step(1.0);
    // The tv ticker is due at 5 s and 1 s has passed, so there is something left to cancel;
    // otherwise the zero counts would prove nothing.
    ASSERT_GT(Engine::Timers::PendingCount(), 0u);
    Engine::SceneManager::Unload();
    EXPECT_EQ(Engine::Timers::PendingCount(), 0u);
    EXPECT_EQ(Engine::Tweens::ActiveCount(), 0u);
    for (const char* event : {"APP_INITIALIZED", "SET_LIGHT_STATE", "LIGHT_FLICKER", "STATE_CHANGE",
                              "START_SELL_MODE", "ALL_ITEMS_SOLD", "action"}) {
        SCOPED_TRACE(event);
        EXPECT_EQ(EventDispatcher::Ins().ListenerCount(event), 0u);
    }
}

TEST_F(StoryControllerTest, AudioCuesWithoutAnAudioControllerFailWithAClearError) {
    LoadQuiet();
    Engine::GameObject::Destroy(*CurrentScene().Find("Audio"));
    StepFrames(1);
    // Caught by hand, since the text of the error matters as well as its type. FAIL returns from
    // the test if nothing is thrown, and an exception of another type isn't caught here and fails
    // the test.
    try {
        Director().PlayAudio("scream", 0, 0);
        FAIL() << "no error";
    } catch (const Engine::MissingObjectError& aError) {
        EXPECT_NE(std::string(aError.what()).find("AudioController"), std::string::npos);
    }
}

} // namespace
