/*
 * Runs voids in a small scene and checks how they appear, swing, dissolve and sound. The fixture
 * loads the scene afresh; to show a void, a test fills a VoidAnimationProperties record and
 * dispatches its address with START_VOID, and END_VOID takes the shown voids away again. Tests
 * then step simulated time and read the outcome from the component, its game object, its material
 * and the audio source. Levels are compared at set times, so the order and length of the steps are
 * part of each check.
 */
#include "tests/support/EngineTest.h"

#include "audio/AudioController.h"
#include "effects/VoidAdvanced.h"
#include "effects/VoidController.h"
#include "engine/media/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "framework/EventDispatcher.h"

namespace {

using Korvel::Events::EventDispatcher;

// One frame at 60 per second, added or taken away to land just past or just before a timed edge.
constexpr double kFrame = 1.0 / 60;

// The controller lists VoidInCel and Frame but not Sub, which both of them name as their sub-void.
// Frame alone has Active set to false. The paths "Voids/..." and "Audio/void1" are repeated in the
// fixture's helpers, so renaming an object here means changing them too.
const char* kScene = R"({"name": "voids", "objects": [
  {"name": "Audio", "components": [{"type": "AudioController"}], "children": [
    {"name": "void1", "components": [{"type": "AudioSource", "Clip": {"clip": "long"}, "Volume": 0.8}]}]},
  {"name": "Voids", "components": [{"type": "VoidController", "Voids": [
      {"ref": "Voids/VoidInCel", "component": "Void"}, {"ref": "Voids/Frame", "component": "Void"}]}],
   "children": [
    {"name": "VoidInCel", "components": [{"type": "MeshRenderer"}, {"type": "Void", "Color1": [0.5, 0, 0, 1],
       "SubVoids": [{"ref": "Voids/Sub", "component": "Void"}]}]},
    {"name": "Frame", "components": [{"type": "MeshRenderer"}, {"type": "Void", "Active": false,
       "SubVoids": [{"ref": "Voids/Sub", "component": "Void"}]}]},
    {"name": "Sub", "components": [{"type": "MeshRenderer"}, {"type": "Void"}]},
    {"name": "Advanced", "components": [{"type": "MeshRenderer"}, {"type": "VoidAdvanced"}]}]}
]})";

class VoidTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Added before the scene that refers to it by name. Its length far exceeds the time any
        // test steps, so a sound that stops was stopped and did not just run out.
        AddClip("long", 10000.0f);
        LoadSceneText(kScene);
        StepFrames(1);
    }
    // The name must be that of a child of Voids with a Void component, since the result is
    // dereferenced unchecked; Advanced has none.
    Void& Find(const std::string& aName) const {
        return *CurrentScene().Find("Voids/" + aName)->GetComponent<Void>();
    }
    // Reads the value the renderer's material holds, which shows that a level got past the
    // component.
    float Material(const std::string& aName, const char* aParameter) const {
        return CurrentScene()
            .Find("Voids/" + aName)
            ->GetComponent<Engine::MeshRenderer>()
            ->GetMaterial()
            .GetFloat(aParameter);
    }
    Engine::AudioSource& Sound() const {
        return *CurrentScene().Find("Audio/void1")->GetComponent<Engine::AudioSource>();
    }
    void Start(VoidAnimationProperties& aRecord) {
        EventDispatcher::Ins().DispatchEvent("START_VOID", &aRecord);
    }
};

TEST_F(VoidTest, TheControllerSwitchesItsVoidsOffAndAVoidStartsTransparent) {
    EXPECT_FALSE(Find("VoidInCel").GetGameObject().ActiveSelf());
    EXPECT_FALSE(Find("Frame").GetGameObject().ActiveSelf());
    EXPECT_TRUE(Find("Sub").GetGameObject().ActiveSelf()) << "not in the controller's list";
    EXPECT_EQ(Material("VoidInCel", "_VoidAppear"), 0.0f);
    EXPECT_EQ(Find("VoidInCel").Color(), glm::vec4(0.5f, 0, 0, 1));
}

TEST_F(VoidTest, AOnceVoidRunsToItsEndStopsItsSoundAndStaysShown) {
    VoidAnimationProperties record;
    record.VoidId = "VoidInCel";
    record.BreathInterval = 10;
    record.BreathTweenStart = 1;
    record.BreathTweenEnd = 0;
    record.Loop = false;
    Start(record);
    Void& cell = Find("VoidInCel");
    EXPECT_TRUE(cell.GetGameObject().ActiveSelf());
    EXPECT_EQ(Material("VoidInCel", "_VoidAppear"), 1.0f);
    StepFrames(1);
    EXPECT_TRUE(Sound().IsPlaying());
    // One frame has already passed since the start, so this lands on 5 s of the 10 s tween from 1
    // to 0, where the level is 0.5.
    Step(5.0 - kFrame);
    EXPECT_NEAR(cell.VoidAppear(), 0.5f, 0.01f) << "sine in-out is half way at half time";
    Step(5.0);
    EXPECT_EQ(cell.VoidAppear(), 0.0f);
    EXPECT_TRUE(Sound().IsPlaying()) << "fading out over 0.5 s";
    Step(0.5 + kFrame);
    EXPECT_FALSE(Sound().IsPlaying());
    // A further full interval: a void that looped would be swinging again by now, and one that hid
    // itself at its end would be off.
    Step(10.0);
    EXPECT_TRUE(cell.IsVisible());
    EXPECT_TRUE(cell.GetGameObject().ActiveSelf());
}

TEST_F(VoidTest, ALoopingVoidSwingsBackAndForth) {
    VoidAnimationProperties record;
    record.VoidId = "VoidInCel";
    record.BreathInterval = 10;
    record.BreathTweenStart = 0.21f;
    record.BreathTweenEnd = 0.66f;
    Start(record);
    Void& cell = Find("VoidInCel");
    // One swing takes 10 s: up until 10, down until 20, up again until 30. At 5 s and 15 s the
    // level is the middle of the range, (0.21 + 0.66) / 2 = 0.435.
    const std::pair<double, float> levels[] = {
        {5.0, 0.435f}, {10.0, 0.66f}, {15.0, 0.435f}, {20.0, 0.21f}, {30.0, 0.66f}};
    double start = Now();
    for (const auto& [time, level] : levels) {
        // Steps to a time counted from the start, not by a fixed amount, so that rounding to whole
        // frames cannot add up from row to row.
        Step(start + time - Now());
        EXPECT_NEAR(cell.VoidAppear(), level, 0.01f) << "at " << time;
    }
}

TEST_F(VoidTest, ASecondStartChangesNothingUnlessItEndsTheCurrentVoids) {
    VoidAnimationProperties record;
    record.VoidId = "VoidInCel";
    record.BreathTweenStart = 0.3f;
    record.EndCurrentVoid = false;
    Start(record);
    Step(5.0);
    float level = Find("VoidInCel").VoidAppear();
    VoidAnimationProperties again = record;
    again.BreathTweenStart = 0.9f;
    Start(again);
    EXPECT_EQ(Find("VoidInCel").VoidAppear(), level);

    again.EndCurrentVoid = true;
    Start(again);
    EXPECT_EQ(Find("VoidInCel").VoidAppear(), 0.9f) << "hidden and shown again from the new start";
    // Longer than the 4 s dissolve that ending the first showing began, so a dissolve still
    // running would have switched the object off by now.
    Step(5.0);
    EXPECT_TRUE(Find("VoidInCel").GetGameObject().ActiveSelf()) << "the 4 s dissolve was stopped";
    EXPECT_GT(Find("VoidInCel").VoidAppear(), 0.5f);
}

TEST_F(VoidTest, EndVoidDissolvesEveryShownVoidAndItsSubVoidsAndPausesTheSound) {
    // Ending while no void is shown must pass without logging an error.
    EventDispatcher::Ins().DispatchEvent("END_VOID");
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
    VoidAnimationProperties record;
    record.VoidId = "VoidInCel";
    Start(record);
    Step(1.0);
    EXPECT_TRUE(Find("Sub").IsVisible());
    EventDispatcher::Ins().DispatchEvent("END_VOID");
    // Visibility ends at once, while the game object stays active until the dissolve is over.
    EXPECT_FALSE(Find("VoidInCel").IsVisible());
    EXPECT_FALSE(Find("Sub").IsVisible());
    Step(1.0 + kFrame);
    EXPECT_TRUE(Sound().IsPaused());
    // With the 1 s and one frame already stepped, this comes to 4 s less one frame: the last
    // moment at which the void is still active. The single frame after it completes the dissolve.
    Step(3.0 - 2 * kFrame);
    EXPECT_TRUE(Find("VoidInCel").GetGameObject().ActiveSelf());
    EXPECT_GT(Find("VoidInCel").VoidAppear(), 0.0f);
    StepFrames(1);
    EXPECT_FALSE(Find("VoidInCel").GetGameObject().ActiveSelf());
    EXPECT_FALSE(Find("Sub").GetGameObject().ActiveSelf());
    EXPECT_EQ(Find("VoidInCel").VoidAppear(), 0.0f);
}

// Active set to false holds back only the void's own level: Frame counts as visible at level 0,
// while Sub takes the record's start level.
TEST_F(VoidTest, AnInactiveVoidShowsOnlyItsSubVoids) {
    VoidAnimationProperties record;
    record.VoidId = "Frame";
    record.VoidAudioId = "";
    Start(record);
    EXPECT_TRUE(Find("Frame").IsVisible());
    EXPECT_EQ(Find("Frame").VoidAppear(), 0.0f);
    EXPECT_EQ(Find("Sub").VoidAppear(), record.BreathTweenStart);
    StepFrames(1);
    EXPECT_FALSE(Sound().IsPlaying());
}

TEST_F(VoidTest, UnknownVoidsGrowAndMissingRecordsChangeNothing) {
    VoidAnimationProperties record;
    record.VoidId = "NoSuchVoid";
    Start(record);
    EventDispatcher::Ins().DispatchEvent("GROW_VOID");
    // The event needs a record: none at all is an ArgumentError and a payload of another type an
    // InvalidCastError, whereas an unknown id is passed over without an exception.
    EXPECT_THROW(EventDispatcher::Ins().DispatchEvent("START_VOID"), Engine::ArgumentError);
    EXPECT_THROW(EventDispatcher::Ins().DispatchEvent("START_VOID", std::string("VoidInCel")),
                 Engine::InvalidCastError);
    EXPECT_FALSE(Find("VoidInCel").IsVisible());
    EXPECT_FALSE(Find("VoidInCel").GetGameObject().ActiveSelf());
}

TEST_F(VoidTest, AnAdvancedVoidBreathesAndDriftsAndIgnoresTheEnd) {
    auto& advanced = *CurrentScene().Find("Voids/Advanced")->GetComponent<VoidAdvanced>();
    const Engine::Material& material = advanced.GetComponent<Engine::MeshRenderer>()->GetMaterial();
    EXPECT_NEAR(advanced.Opacity(), 0.6f, 0.01f) << "one frame into its first swing";
    EXPECT_EQ(material.GetFloat("_Opacity"), advanced.Opacity());
    Step(2.5);
    EXPECT_EQ(material.GetFloat("_Opacity"), advanced.Opacity()) << "mid-swing";
    Step(2.5);
    EXPECT_NEAR(advanced.Opacity(), 1.0f, 0.01f);
    EXPECT_EQ(material.GetFloat("_Opacity"), advanced.Opacity());
    glm::vec4 before = advanced.TextureVector();
    Step(1.0);
    // The third and fourth parts of the vector drift by 0.01 a second, while the first stays put.
    EXPECT_NEAR(advanced.TextureVector().z - before.z, 0.01f, 1e-4);
    EXPECT_NEAR(advanced.TextureVector().w - before.w, 0.01f, 1e-4);
    EXPECT_EQ(advanced.TextureVector().x, before.x);
    advanced.Hide();
    Step(1.0);
    // Two seconds of drift give about 0.02. Had Hide stopped it, the difference would have stayed
    // near 0.01, below this bound.
    EXPECT_GT(advanced.TextureVector().z - before.z, 0.015f);
}

} // namespace
