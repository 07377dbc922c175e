/*
 * Follows the application's start from a scene file to a working set-state command. Loading the
 * scene and stepping a frame runs the initializers, announces the startup and removes the
 * manager's object. From then on a SET_STATE event results in a STATE_CHANGE event. The last test
 * registers the command by hand, to check its payload rules without a scene.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Errors.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/SceneLoader.h"
#include "framework/AppEvents.h"
#include "framework/CommandCenter.h"
#include "framework/EventDispatcher.h"
#include "framework/Globals.h"
#include "framework/InitializerManager.h"
#include "framework/SetStateCommand.h"
#include "framework/StateEvents.h"

#include <fstream>

using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::StateEvents;

namespace {

// The manager refers to its initializer by object name and component type, here another component
// on the same object.
const char* kStartupScene = R"({
  "name": "startup",
  "objects": [
    {"name": "Startup", "components": [
      {"type": "InitializerManager", "Initializers": [{"ref": "Startup", "component": "CommandInitializer"}]},
      {"type": "CommandInitializer"}
    ]},
    {"name": "Globals", "components": [{"type": "Globals"}]}
  ]
})";

class StartupTest : public Testing::EngineTest {
protected:
    std::filesystem::path WriteScene() {
        auto file = DataFolder() / "startup.scene.json";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the loader opens it.
        std::ofstream(file) << kStartupScene;
        return file;
    }
};

TEST_F(StartupTest, FirstLoadRegistersSetStateAndAnnouncesOnceThenRemovesTheManager) {
    std::string error;
    ASSERT_TRUE(Engine::SceneLoader::LoadFile(WriteScene(), error)) << error;
    StepFrames(1);
    EXPECT_EQ(Deliveries(AppEvents::STARTUP_CMD).size(), 1u);
    EXPECT_TRUE(Korvel::Startup::InitializerManager::IsInitialized());
    EXPECT_EQ(CurrentScene().Find("Startup"), nullptr);

    EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE, std::string("STORY_KITCHEN"));
    auto changes = Deliveries(StateEvents::STATE_CHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Text(), "STORY_KITCHEN");
    // The new state is not only announced but also stored in the global.
    EXPECT_EQ(Globals::AppState, "STORY_KITCHEN");
}

TEST_F(StartupTest, ReloadAnnouncesAgainWithoutRegisteringTwice) {
    std::string error;
    ASSERT_TRUE(Engine::SceneLoader::LoadFile(WriteScene(), error)) << error;
    StepFrames(1);
    Engine::SceneManager::ReloadActiveScene();
    StepFrames(2);
    // Deliveries pile up over the test: one announcement from the first load and one from the
    // reload.
    EXPECT_EQ(Deliveries(AppEvents::STARTUP_CMD).size(), 2u);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
    // A single listener shows that the reload did not leave a second one behind; the one
    // STATE_CHANGE below shows that the command, too, runs once.
    EXPECT_EQ(EventDispatcher::Ins().ListenerCount(StateEvents::STATE_CHANGE), 1u);
    EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE, std::string("START"));
    EXPECT_EQ(Deliveries(StateEvents::STATE_CHANGE).size(), 1u);
}

TEST_F(StartupTest, SetStateWithoutPayloadChangesToNoneAndRejectsOtherTypes) {
    Korvel::Events::Commands::CommandCenter::Ins().RegisterCommand(
        StateEvents::SET_STATE,
        Korvel::Events::Commands::CommandClass::Of<SetStateCommand>("SetStateCommand"));
    // A missing payload is a valid request, and the change goes out with an empty payload too.
    EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE);
    ASSERT_EQ(Deliveries(StateEvents::STATE_CHANGE).size(), 1u);
    EXPECT_FALSE(Deliveries(StateEvents::STATE_CHANGE)[0].Payload.has_value());
    EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE, std::string());
    ASSERT_EQ(Deliveries(StateEvents::STATE_CHANGE).size(), 2u);
    EXPECT_TRUE(Deliveries(StateEvents::STATE_CHANGE)[1].Payload.has_value())
        << "the empty string is a name, not none";
    // The conversion error reaches the dispatcher's caller, and no change is announced: the count
    // below stays at 2.
    EXPECT_THROW(EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE, 3.0f),
                 Engine::InvalidCastError);
    EXPECT_EQ(Deliveries(StateEvents::STATE_CHANGE).size(), 2u);
    // An event takes one command. A second registration throws, even for the same class.
    EXPECT_THROW(
        Korvel::Events::Commands::CommandCenter::Ins().RegisterCommand(
            StateEvents::SET_STATE,
            Korvel::Events::Commands::CommandClass::Of<SetStateCommand>("SetStateCommand")),
        Engine::ArgumentError);
}

} // namespace
