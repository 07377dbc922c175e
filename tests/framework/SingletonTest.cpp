/*
 * Checks how a singleton component registers itself, what a duplicate logs, and how Instance finds
 * a component again once the registration is gone. Keeper uses the base creation step and Replacer
 * overrides it, so that both ways to a registration are covered.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Singleton.h"

namespace {

class Keeper : public Korvel::Util::Singleton<Keeper> {};

// Replaces the base creation step: registered only when Instance runs the base step.
class Replacer : public Korvel::Util::Singleton<Replacer> {
public:
    void Awake() override {}
};

// The initialiser runs the registration before the tests start; the bool exists only to give it a
// place to run.
const bool kKeeper = [] {
    Engine::ComponentRegistry::Register<Keeper>("Keeper");
    return true;
}();

class SingletonTest : public Testing::EngineTest {};

TEST_F(SingletonTest, SecondInstanceLogsBothLinesAndTheFirstStaysRegistered) {
    auto& first = CreateObject("First").AddComponent<Keeper>();
    CreateObject("Second").AddComponent<Keeper>();
    auto lines = Logs(Engine::LogLevel::INFO);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Message, "Multiple instances of script Keeper!");
    EXPECT_EQ(lines[1].Message, "Other instance: First (Keeper)");
    // The duplicate is reported but does not take over.
    EXPECT_EQ(Keeper::Instance(), &first);
}

TEST_F(SingletonTest, DestroyingAnyInstanceClearsTheRegistrationUntilTheNextAccess) {
    CreateObject("First").AddComponent<Keeper>();
    auto& second = CreateObject("Second").AddComponent<Keeper>();
    Engine::GameObject::Destroy(second.GetGameObject());
    // The destruction takes effect during a frame, so one is stepped before Instance is asked.
    StepFrames(1);
    // The destroyed duplicate cleared the registration; the survivor is found again.
    EXPECT_EQ(Keeper::Instance(), CurrentScene().Find("First")->GetComponent<Keeper>());
}

TEST_F(SingletonTest, ReplacedCreationStepLogsNothingAndInstanceRegistersTheFirstFound) {
    auto& first = CreateObject("ClockA").AddComponent<Replacer>();
    CreateObject("ClockB").AddComponent<Replacer>();
    EXPECT_TRUE(Logs(Engine::LogLevel::INFO).empty());
    // Nothing was registered on creation, so this access searches for a component itself and
    // settles on ClockA.
    EXPECT_EQ(Replacer::Instance(), &first);
    EXPECT_TRUE(Logs(Engine::LogLevel::INFO).empty());
}

} // namespace
