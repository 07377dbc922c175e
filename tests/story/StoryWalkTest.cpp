/*
 * Plays the whole story in one run, with a simulated viewer answering unlocks by selections, and
 * checks the states entered, the restart twelve seconds after STORY_END_KELTO2 and the fresh start
 * after it. The viewer is registered before the scene loads, so that it hears the first unlock,
 * and removed at the end because the dispatcher refers to it while it lives on the test's stack.
 */
#include "tests/story/DirectorFixture.h"
#include "tests/support/StoryWalk.h"

#include "engine/core/Time.h"
#include "framework/EventDispatcher.h"
#include "framework/InitializerManager.h"

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

// Looks at whatever the story unlocks and selects it a second later; picking up the phone
// finds the boat 15 s later, as the phone prop would.
class SimulatedViewer {
public:
    void HandleEvents(const std::string&, const std::any& aData) {
        const std::string id = std::any_cast<std::string>(aData);
        if (id == "spekbokkie") {
            return;
        }
        EventDispatcher::Ins().DispatchDelayedEvent("action", id, 1.0f);
        if (id == "phone_op_tafel") {
            EventDispatcher::Ins().DispatchDelayedEvent("action", std::string("right_boat"), 16.0f);
        }
    }
};

class StoryWalkTest : public Testing::DirectorFixture {};

TEST_F(StoryWalkTest, SelectionsWalkEveryStateFromStartToTheEndAndTheReloadedSceneStartsAgain) {
    SimulatedViewer viewer;
    EventDispatcher::Ins().AddEventListener(
        "unlock", GameEventDelegate::Bind<&SimulatedViewer::HandleEvents>(&viewer));
    LoadDirectorScene();
    StoryController* firstDirector = &Director();

    long kelto2Frame = -1;
    // The cap is 54000 frames, 15 minutes of story time; the loop ends sooner when the reload puts
    // another director in place.
    for (int frame = 0; frame < 60 * 900 && StoryController::Ins() == firstDirector; ++frame) {
        StepFrames(1);
        if (kelto2Frame < 0 && !StatesEntered().empty() &&
            StatesEntered().back() == "STORY_END_KELTO2") {
            kelto2Frame = Engine::Time::FrameCount();
        }
    }
    EXPECT_EQ(StatesEntered(), Testing::kStoryWalk);
    ASSERT_GT(kelto2Frame, 0);
    ASSERT_NE(StoryController::Ins(), firstDirector) << "the scene was not reloaded";
    EXPECT_EQ(Engine::Time::FrameCount() - kelto2Frame, 12 * 60);
    EXPECT_EQ(Deliveries("SELL").size(), 3u);

    StepFrames(2);
    EXPECT_EQ(Deliveries("APP_INITIALIZED").size(), 2u);
    ASSERT_EQ(StatesEntered().size(), Testing::kStoryWalk.size() + 1);
    EXPECT_EQ(StatesEntered().back(), "START");
    // The streamed message is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty())
        << Logs(Engine::LogLevel::ERROR).front().Message;
    EventDispatcher::Ins().RemoveEventListener(
        "unlock", GameEventDelegate::Bind<&SimulatedViewer::HandleEvents>(&viewer));
}

} // namespace
