/*
 * Pins down when the engine runs a behaviour's Awake, Start, Update and OnDestroy, and in what
 * order across objects. Most behaviours defined here append "<object>.<step>" to the shared list
 * gCalls; a test loads a scene or creates objects, runs frames with StepFrames and compares the
 * list with the expected one. Because the list only grows, tests clear it just before the part
 * they measure. Later tests cover throwing steps, copying, idle behaviours and overridden Update
 * methods.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/SceneLoader.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// One list for all behaviours keeps the order between objects, which a counter in each of them
// would lose.
std::vector<std::string> gCalls;

// Records its lifecycle steps as "<object>.<step>".
class Recorder : public Engine::Behaviour {
public:
    void Awake() override { gCalls.push_back(Name() + ".Awake"); }
    void Start() override { gCalls.push_back(Name() + ".Start"); }
    void Update() override { gCalls.push_back(Name() + ".Update"); }
    void OnDestroy() override { gCalls.push_back(Name() + ".OnDestroy"); }
};

// The variable exists only so that its initialiser registers the type during static
// initialisation, before a test loads kScene, which refers to it as "LifecycleRecorder".
const bool kRegistered = [] {
    Engine::ComponentRegistry::Register<Recorder>("LifecycleRecorder");
    return true;
}();

class LifecycleTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives each test, so steps left by an earlier one would otherwise count in
        // this one.
        gCalls.clear();
    }

    // Picks the entries of one step and keeps their order. The dot in the suffix makes the step
    // name match as a whole.
    std::vector<std::string> Calls(const std::string& aStep) const {
        std::vector<std::string> found;
        for (const auto& call : gCalls) {
            if (call.ends_with("." + aStep)) {
                found.push_back(call);
            }
        }
        return found;
    }
};

// Hierarchy order is A, A1, A2, B. A2 is inactive, so it takes no part until a test switches it
// on.
const char* kScene = R"({"name": "lifecycle", "objects": [
  {"name": "A", "components": [{"type": "LifecycleRecorder"}],
   "children": [{"name": "A1", "components": [{"type": "LifecycleRecorder"}]},
                {"name": "A2", "active": false, "components": [{"type": "LifecycleRecorder"}]}]},
  {"name": "B", "components": [{"type": "LifecycleRecorder"}]}
]})";

TEST_F(LifecycleTest, LoadRunsEveryCreationStepInHierarchyOrderBeforeAnyStart) {
    LoadSceneText(kScene);
    // Compares the whole list before any frame has run: loading itself runs every Awake and not a
    // single Start.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Awake", "A1.Awake", "B.Awake"}));
    StepFrames(1);
    // Start and Update are filtered apart, so this fixes the order within each step but not how
    // the two interleave.
    EXPECT_EQ(Calls("Start"), (std::vector<std::string>{"A.Start", "A1.Start", "B.Start"}));
    EXPECT_EQ(Calls("Update"), (std::vector<std::string>{"A.Update", "A1.Update", "B.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedWhenFirstSwitchedOnAndStartsOnTheNextFrame) {
    LoadSceneText(kScene);
    StepFrames(1);
    gCalls.clear();
    CurrentScene().Find("A/A2")->SetActive(true);
    // Awake has run inside SetActive, with no frame in between; Start waits for the next frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A2.Awake"}));
    StepFrames(1);
    EXPECT_EQ(Calls("Start"), (std::vector<std::string>{"A2.Start"}));
    CurrentScene().Find("A/A2")->SetActive(false);
    CurrentScene().Find("A/A2")->SetActive(true);
    // The list was cleared before the first switching on, so a count of 1 means that the second
    // one ran no further Awake.
    EXPECT_EQ(Calls("Awake").size(), 1u);
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    auto& object = CreateObject("Late");
    auto& recorder = object.AddComponent<Recorder>();
    // Set before the first frame, while Start is still due.
    recorder.Enabled = false;
    StepFrames(2);
    EXPECT_TRUE(Calls("Start").empty());
    recorder.Enabled = true;
    StepFrames(1);
    EXPECT_EQ(Calls("Start"), (std::vector<std::string>{"Late.Start"}));
}

TEST_F(LifecycleTest, BehavioursWaitingOnEnabledStartInQueueOrderWhateverLeftMeanwhile) {
    // Three behaviours wait for their Start in the order Doomed, First, Sleeping, each held back
    // by Enabled; the last one's object is inactive as well.
    auto& doomed = CreateObject("Doomed").AddComponent<Recorder>();
    doomed.Enabled = false;
    auto& first = CreateObject("First").AddComponent<Recorder>();
    first.Enabled = false;
    Engine::GameObject& sleeping = CreateObject("Sleeping");
    sleeping.SetActive(false);
    auto& second = sleeping.AddComponent<Recorder>();
    second.Enabled = false;
    StepFrames(2);
    // Takes the head out of the waiting ones, which must not disturb the order of those behind it.
    Engine::GameObject::Destroy(doomed.GetGameObject());
    StepFrames(2);
    // Enabled alone is not enough: the object has to be active too.
    second.Enabled = true;
    StepFrames(1);
    EXPECT_TRUE(Calls("Start").empty()) << "its object is still inactive";
    // Both become ready before the same frame. First still starts before Sleeping, although
    // Sleeping was enabled earlier, so the order is that of joining and not of becoming ready.
    first.Enabled = true;
    sleeping.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(Calls("Start"), (std::vector<std::string>{"First.Start", "Sleeping.Start"}));
}

TEST_F(LifecycleTest, AParkedBehaviourWhoseObjectWentInactiveWaitsForItOnceEnabled) {
    Engine::GameObject& object = CreateObject("Parked");
    auto& recorder = object.AddComponent<Recorder>();
    recorder.Enabled = false;
    StepFrames(2);
    // Here the object goes inactive after its behaviour has already waited for two frames, unlike
    // Sleeping above, which was inactive from the outset.
    object.SetActive(false);
    StepFrames(1);
    recorder.Enabled = true;
    StepFrames(2);
    EXPECT_TRUE(Calls("Start").empty());
    object.SetActive(true);
    StepFrames(1);
    // The whole list is compared: switching the object on again brings no second Awake, and Start
    // and the first Update share one frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Parked.Awake", "Parked.Start", "Parked.Update"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndClearsReferences) {
    LoadSceneText(kScene);
    StepFrames(1);
    Engine::GameObject* a = CurrentScene().Find("A");
    // The raw pointer a is not used again once the frame has run; the Ref values are what can tell
    // that their objects are gone.
    Engine::Ref<Engine::GameObject> object = a;
    Engine::Ref<Recorder> child = CurrentScene().Find("A/A1")->GetComponent<Recorder>();
    Engine::GameObject::Destroy(*a);
    // Destroy only marks the object, so until the frame ends the Ref still holds and no OnDestroy
    // has run.
    EXPECT_TRUE(object);
    EXPECT_TRUE(Calls("OnDestroy").empty());
    gCalls.clear();
    StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(child);
    // Testing a Ref gives false once its target is gone, whereas Require throws.
    EXPECT_THROW(child.Require(), Engine::MissingObjectError);
    // A2 never ran its creation step, so it has no destruction step either; A still updated
    // during the frame in which it was destroyed.
    EXPECT_EQ(Calls("OnDestroy"), (std::vector<std::string>{"A.OnDestroy", "A1.OnDestroy"}));
    EXPECT_EQ(Calls("Update").front(), "A.Update");
    EXPECT_EQ(CurrentScene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, ReloadDestroysTheOldSceneBeforeCreatingTheNewOneAndRestartsSceneTime) {
    auto file = DataFolder() / "lifecycle.scene.json";
    {
        // The inner scope closes the stream, so the text is completely written before LoadFile
        // reads it.
        std::ofstream out(file);
        out << kScene;
    }
    std::string error;
    ASSERT_TRUE(Engine::SceneLoader::LoadFile(file, error)) << error;
    // Lets time pass and the first Starts happen, so that Now() at 0.0 below means a restart and
    // the measured frame holds no Start of the old scene.
    Step(2.0);
    gCalls.clear();
    Engine::SceneManager::ReloadActiveScene();
    StepFrames(1);
    // The reload takes effect at the end of the frame: the old scene gets one more Update, then
    // all of it is destroyed before the first Awake of the new one.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Update", "A1.Update", "B.Update", "A.OnDestroy",
                                                "A1.OnDestroy", "B.OnDestroy", "A.Awake",
                                                "A1.Awake", "B.Awake"}));
    EXPECT_DOUBLE_EQ(Now(), 0.0);
    StepFrames(1);
    // A, A1 and B of the new scene start one frame after their Awake.
    EXPECT_EQ(Calls("Start").size(), 3u);
}

class Thrower : public Engine::Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AStepThatThrowsIsLoggedWithTheObjectAndTheFrameGoesOn) {
    // Bad is created first, so Good's Update in the same frame comes after the throw.
    CreateObject("Bad").AddComponent<Thrower>();
    CreateObject("Good").AddComponent<Recorder>();
    StepFrames(2);
    EXPECT_EQ(Calls("Update").size(), 2u);
    auto errors = Logs(Engine::LogLevel::ERROR);
    // One error for each of the two frames: a behaviour that throws is stepped again in the next
    // frame.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].Message.find("Bad"), std::string::npos);
    EXPECT_NE(errors[0].Message.find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, InstantiateCopiesRegisteredFieldsAndChildren) {
    auto& original = CreateObject("Original");
    original.GetTransform().LocalPosition = {1, 2, 3};
    CreateObject("Child", &original.GetTransform()).AddComponent<Recorder>();
    // Drops the Awake of the original child, so the list below can hold only what the copy causes.
    gCalls.clear();
    Engine::GameObject& copy = Engine::GameObject::Instantiate(original);
    EXPECT_EQ(copy.GetTransform().LocalPosition, glm::vec3(1, 2, 3));
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
    EXPECT_NE(copy.GetTransform().GetChild(0)->GetGameObject().GetComponent<Recorder>(), nullptr);
    // The copied child keeps its name and runs its own Awake during Instantiate.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Child.Awake"}));
}

// Starts idle; Wake and Rest switch its per-frame step on and off. Set Wakes and Rests to have
// its own step wake or idle others (itself included).
class Sleeper : public Engine::Behaviour {
public:
    // Plain pointers that own nothing: the behaviours listed must still exist whenever this one is
    // stepped.
    std::vector<Sleeper*> Wakes;
    std::vector<Sleeper*> Rests;

    // Idle from construction, so it gets no Update before someone calls Wake.
    Sleeper() { SetUpdateIdle(true); }
    void Wake() { SetUpdateIdle(false); }
    void Rest() { SetUpdateIdle(true); }
    // Records itself first, then wakes, then rests, so a behaviour in both lists ends up idle.
    void Update() override {
        gCalls.push_back(Name() + ".Update");
        for (Sleeper* other : Wakes) {
            other->Wake();
        }
        for (Sleeper* other : Rests) {
            other->Rest();
        }
    }
};

TEST_F(LifecycleTest, AnIdleBehaviourIsSkippedAndWakesInItsPlaceInTheOrder) {
    auto& first = CreateObject("First").AddComponent<Sleeper>();
    auto& waker = CreateObject("Waker").AddComponent<Sleeper>();
    auto& last = CreateObject("Last").AddComponent<Sleeper>();
    StepFrames(1);
    EXPECT_TRUE(Calls("Update").empty());
    waker.Wakes = {&first, &last};
    waker.Wake();
    gCalls.clear();
    StepFrames(1);
    // First's turn had passed when it woke; Last's had not.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Waker.Update", "Last.Update"}));
    gCalls.clear();
    StepFrames(1);
    // First runs ahead of Waker again: waking gives a behaviour back its place by creation and
    // does not move it to the end.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"First.Update", "Waker.Update", "Last.Update"}));
    waker.Rest();
    gCalls.clear();
    StepFrames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"First.Update", "Last.Update"}));
}

TEST_F(LifecycleTest, AStepThatIdlesBehavioursPassesOverThoseWhoseTurnIsStillToCome) {
    struct Case {
        const char* name;
        std::vector<std::size_t> rests; // of A, B, C, D, by B's step
        std::vector<std::string> calls; // in the frame of B's step
    };
    // The numbers index the sleepers, 0 for A to 3 for D. With {0, 3}, A has already run when B's
    // step idles it, so only D is missing from that frame; with all four, C and D are.
    const std::vector<Case> cases = {
        {"itself", {1}, {"A.Update", "B.Update", "C.Update", "D.Update"}},
        {"the next", {2}, {"A.Update", "B.Update", "D.Update"}},
        {"an earlier and a later", {0, 3}, {"A.Update", "B.Update", "C.Update"}},
        {"all", {0, 1, 2, 3}, {"A.Update", "B.Update"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<Sleeper*> sleepers;
        for (const char* name : {"A", "B", "C", "D"}) {
            sleepers.push_back(&CreateObject(name).AddComponent<Sleeper>());
            sleepers.back()->Wake();
        }
        // Runs one frame while Rests is still empty, so that all four are awake and started before
        // the measured frame.
        StepFrames(1);
        for (std::size_t rest : test.rests) {
            sleepers[1]->Rests.push_back(sleepers[rest]);
        }
        gCalls.clear();
        StepFrames(1);
        EXPECT_EQ(gCalls, test.calls);
        for (Sleeper* sleeper : sleepers) {
            // Destruction waits for the end of a frame, so the StepFrames after this loop clears
            // the scene before the next case creates its own A to D.
            Engine::GameObject::Destroy(sleeper->GetGameObject());
        }
        StepFrames(1);
    }
}

// This and the three classes below cover an Update of its own, one inherited unchanged, one
// replaced and one that calls its base. They are added by type, so they need no registered name
// here.
class Stepper : public Engine::Behaviour {
public:
    void Update() override { gCalls.push_back(Name() + ".Stepper"); }
};
class InheritsItsStep : public Stepper {};
class ReplacesItsStep : public Stepper {
public:
    void Update() override { gCalls.push_back(Name() + ".Replaced"); }
};
class ExtendsItsStep : public ReplacesItsStep {
public:
    void Update() override {
        ReplacesItsStep::Update();
        gCalls.push_back(Name() + ".Extended");
    }
};

TEST_F(LifecycleTest, EachBehaviourIsSteppedByTheUpdateItsOwnClassHas) {
    CreateObject("A").AddComponent<Stepper>();
    CreateObject("B").AddComponent<InheritsItsStep>();
    CreateObject("C").AddComponent<ReplacesItsStep>();
    CreateObject("D").AddComponent<ExtendsItsStep>();
    StepFrames(1);
    // D gives two entries from a single step, because its Update calls the replaced one before
    // adding its own.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Stepper", "B.Stepper", "C.Replaced",
                                                "D.Replaced", "D.Extended"}));
}

TEST_F(LifecycleTest, IdlenessSurvivesTheRemovalOfEarlierBehavioursAcrossManyOfThem) {
    // Created first, so that its removal moves every sleeper one place forward: counting Doomed as
    // 0, S64 goes from place 65 to 64.
    Engine::GameObject& doomed = CreateObject("Doomed");
    doomed.AddComponent<Recorder>();
    std::vector<Sleeper*> sleepers;
    for (int i = 0; i < 130; ++i) {
        // Appended: "S" + string trips GCC 12's false -Wrestrict at -O3 (GCC bug 105329).
        std::string name = "S";
        name += std::to_string(i);
        sleepers.push_back(&CreateObject(name).AddComponent<Sleeper>());
    }
    // The other 126 stay idle. An idle mark that failed to move along with its behaviour would
    // silence one of these or step a neighbour.
    for (int awake : {3, 64, 65, 129}) {
        sleepers[static_cast<std::size_t>(awake)]->Wake();
    }
    Engine::GameObject::Destroy(doomed);
    // This frame carries out the destruction; the next one is measured with the places already
    // moved.
    StepFrames(1);
    gCalls.clear();
    StepFrames(1);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"S3.Update", "S64.Update", "S65.Update", "S129.Update"}));
}

} // namespace
