/*
 * Runs a UI controller over a small scene and checks how state changes on the event bus become
 * delayed shows and hides of panels and their child elements. A state request turns into a state
 * change only once the start-up has run, so the cases that request states call StartUp first and
 * then step time to let delays and fades pass. Results are read from active flags and canvas group
 * values. The second fixture does without scene and controller and calls a panel directly, with
 * recording animators that share one log, to fix the order of the calls.
 */
#include "ui/UIController.h"

#include "engine/media/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "framework/EventDispatcher.h"
#include "framework/StateEvents.h"
#include "framework/UIEvent.h"
#include "tests/support/EngineTest.h"
#include "ui/IPanelAnimator.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelElement.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using Korvel::Events::EventDispatcher;
using Korvel::Events::StateEvents;
using Korvel::UserInterface::UIController;
using Korvel::UserInterface::UIEvent;
using Korvel::UserInterface::UIPanel;
using Korvel::UserInterface::UIPanelElement;

namespace {

// Menu fades through its animator, Hud has none but carries an animated element, Credits has
// neither and starts inactive.
const char* kScene = R"({
  "name": "ui",
  "objects": [
    {"name": "Startup", "components": [
      {"type": "InitializerManager", "Initializers": [{"ref": "Startup", "component": "CommandInitializer"}]},
      {"type": "CommandInitializer"}
    ]},
    {"name": "UI", "components": [{"type": "UIController"}], "children": [
      {"name": "Menu", "components": [
        {"type": "UIPanel", "ShowStates": ["START"], "ShowDelay": 1.0, "HideDelay": 0.5},
        {"type": "CanvasGroup"},
        {"type": "BasicUIPanelAnimator", "FadeInAnimationTime": 0.5, "FadeOutAnimationTime": 0.5}
      ], "children": [
        {"name": "Title", "position": [0, 1, 2], "components": [
          {"type": "UIPanelElement"}, {"type": "CanvasGroup"},
          {"type": "BasicUIElementAnimator", "ForwardfacingOffset": 0.3}
        ]}
      ]},
      {"name": "Hud", "components": [{"type": "UIPanel", "ShowStates": ["PLAY"]}], "children": [
        {"name": "Hint", "position": [1, 0, 0], "components": [
          {"type": "UIPanelElement"}, {"type": "CanvasGroup"},
          {"type": "BasicUIElementAnimator", "FadeOutAnimationTime": 0.5}
        ]}
      ]},
      {"name": "Credits", "active": false, "components": [{"type": "UIPanel", "ShowStates": ["END"]}]}
    ]}
  ]
})";

class UIControllerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Loading is enough to hide the panels: the first case finds them hidden without stepping
        // a frame.
        LoadSceneText(kScene);
    }

    // Runs the start-up, so that SET_STATE turns into STATE_CHANGE.
    void StartUp() { StepFrames(1); }
    // Goes through the shared dispatcher and not the controller, so a case covers the whole way
    // from the request to the panel.
    void RequestState(const std::string& aState) {
        EventDispatcher::Ins().DispatchEvent(StateEvents::SET_STATE, aState);
    }
    // Finds inactive objects too, which the cases need for hidden panels. A wrong path throws with
    // its name, so the helpers below never work on a null object.
    static Engine::GameObject& Object(const std::string& aPath) {
        Engine::GameObject* found = Engine::GameObject::Find(aPath);
        if (!found) {
            throw std::runtime_error("no object " + aPath);
        }
        return *found;
    }
    static bool ActiveSelf(const std::string& aPath) { return Object(aPath).ActiveSelf(); }
    // The object must carry a UIPanel, just as Group needs a CanvasGroup on its object.
    static UIPanel& Panel(const std::string& aPath) {
        return *Object(aPath).GetComponent<UIPanel>();
    }
    static Engine::CanvasGroup& Group(const std::string& aPath) {
        return *Object(aPath).GetComponent<Engine::CanvasGroup>();
    }
};

TEST_F(UIControllerTest, EveryPanelIsHiddenAtOnceAndItsElementsAreLeftAlone) {
    // The panels come in scene order and include inactive ones: Credits starts switched off and is
    // still the third.
    const auto& panels = Object("UI").GetComponent<UIController>()->Panels;
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[0].Get(), &Panel("UI/Menu"));
    EXPECT_EQ(panels[1].Get(), &Panel("UI/Hud"));
    EXPECT_EQ(panels[2].Get(), &Panel("UI/Credits"));

    for (const char* path : {"UI/Menu", "UI/Hud", "UI/Credits"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ActiveSelf(path));
        EXPECT_FALSE(Panel(path).IsVisible());
    }
    // Menu's animator is not looked up by the first hide, so its fade never ran.
    EXPECT_FLOAT_EQ(Group("UI/Menu").Alpha, 1.0f);
    EXPECT_TRUE(Group("UI/Menu").Interactable);
    for (const char* path : {"UI/Menu/Title", "UI/Hud/Hint"}) {
        SCOPED_TRACE(path);
        // ActiveSelf is the object's own flag, so an element can be active by it under a
        // switched-off panel. IsVisible is tracked separately and is still false, as nothing has
        // shown the element yet.
        EXPECT_TRUE(ActiveSelf(path));
        EXPECT_FALSE(Object(path).GetComponent<UIPanelElement>()->IsVisible());
    }
}

TEST_F(UIControllerTest, ListedStateShowsThePanelAfterItsDelayAndAnotherHidesIt) {
    StartUp();
    RequestState("START");
    // Menu's delay of 1.0 s ends on the 60th frame of 1/60 s; after 59 frames, about 0.983 s, the
    // panel must still be off.
    StepFrames(59);
    EXPECT_FALSE(ActiveSelf("UI/Menu"));
    StepFrames(1);
    ASSERT_TRUE(ActiveSelf("UI/Menu"));
    // The panel takes input from the first moment of its fade, while its alpha is still close to
    // zero.
    EXPECT_TRUE(Group("UI/Menu").Interactable);
    EXPECT_LT(Group("UI/Menu").Alpha, 0.1f);
    EXPECT_TRUE(ActiveSelf("UI/Menu/Title"));
    EXPECT_LT(Group("UI/Menu/Title").Alpha, 0.1f);
    // Outlasts Menu's fade of 0.5 s. Title sets no fade-in time, so its default has to fit into
    // the same 0.6 s.
    Step(0.6);
    EXPECT_FLOAT_EQ(Group("UI/Menu").Alpha, 1.0f);
    EXPECT_FLOAT_EQ(Group("UI/Menu/Title").Alpha, 1.0f);

    // No panel lists this state, so it acts as a plain hide for whichever panel is showing.
    RequestState("KITCHEN");
    // The time is Menu's HideDelay: the fade-out is just starting, which blocks input at once but
    // keeps the object active until the fade is over.
    Step(0.5);
    EXPECT_FALSE(Group("UI/Menu").Interactable);
    EXPECT_TRUE(ActiveSelf("UI/Menu"));
    // Covers the 0.5 s fade-out; its end switches off both the panel and its element.
    Step(0.6);
    EXPECT_FALSE(ActiveSelf("UI/Menu"));
    EXPECT_FALSE(ActiveSelf("UI/Menu/Title"));
    EXPECT_FLOAT_EQ(Group("UI/Menu").Alpha, 0.0f);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

TEST_F(UIControllerTest, OnlyTheLatestOfTwoQuickStateChangesTakesEffect) {
    StartUp();
    RequestState("START");
    Step(0.5);
    // Comes halfway through the 1.0 s show delay. The 2.0 s that follow are long enough for a show
    // that had not been cancelled to appear.
    RequestState("KITCHEN");
    Step(2.0);
    EXPECT_FALSE(ActiveSelf("UI/Menu"));
    EXPECT_FALSE(Panel("UI/Menu").IsVisible());

    RequestState("START");
    Step(2.0);
    ASSERT_TRUE(Panel("UI/Menu").IsVisible());
    RequestState("KITCHEN");
    // Half of the 0.5 s hide delay, so the hide is still waiting when START returns.
    Step(0.25);
    RequestState("START");
    // The pending hide is dropped, and the repeated show does not replay the fade.
    for (int frame = 0; frame < 180; ++frame) {
        // 180 frames are 3 s, longer than the delays and fades together. Alpha is checked on each
        // frame because a short dip would have recovered by the end.
        StepFrames(1);
        ASSERT_FLOAT_EQ(Group("UI/Menu").Alpha, 1.0f) << "frame " << frame;
        ASSERT_TRUE(Group("UI/Menu").Interactable) << "frame " << frame;
    }
    EXPECT_TRUE(ActiveSelf("UI/Menu"));
}

TEST_F(UIControllerTest, PanelWithoutAnimatorStaysActiveWhileItsElementsAnimateOut) {
    StartUp();
    RequestState("PLAY");
    Step(1.0);
    ASSERT_TRUE(ActiveSelf("UI/Hud"));
    ASSERT_TRUE(ActiveSelf("UI/Hud/Hint"));
    EXPECT_FLOAT_EQ(Group("UI/Hud/Hint").Alpha, 1.0f);

    // Credits lists END, so this one request hides Hud and shows Credits.
    RequestState("END");
    // Neither panel sets a delay, so two frames are enough for both changes to begin.
    StepFrames(2);
    EXPECT_TRUE(ActiveSelf("UI/Hud"));
    EXPECT_TRUE(ActiveSelf("UI/Hud/Hint"));
    EXPECT_LT(Group("UI/Hud/Hint").Alpha, 1.0f);
    EXPECT_TRUE(ActiveSelf("UI/Credits"));
    // Outlasts Hint's fade-out of 0.5 s. The element then switches itself off, but Hud has no
    // animator to do the same for the panel and stays active.
    Step(0.6);
    EXPECT_TRUE(ActiveSelf("UI/Hud"));
    EXPECT_FALSE(ActiveSelf("UI/Hud/Hint"));

    // Without elements, an animated hide switches the panel off.
    RequestState("PLAY");
    StepFrames(2);
    EXPECT_FALSE(ActiveSelf("UI/Credits"));
}

TEST_F(UIControllerTest, StateChangeWithoutNameHidesThePanels) {
    StartUp();
    RequestState("PLAY");
    StepFrames(2);
    ASSERT_TRUE(Panel("UI/Hud").IsVisible());
    // Sent directly as a change and without a payload; the controller treats it like a state that
    // no panel lists.
    EventDispatcher::Ins().DispatchEvent(StateEvents::STATE_CHANGE);
    StepFrames(2);
    EXPECT_FALSE(Panel("UI/Hud").IsVisible());
}

TEST_F(UIControllerTest, ActionsAndStateRequestsGoOutOnTheBus) {
    StartUp();
    Object("UI").GetComponent<UIController>()->DoAction("start_story");
    auto actions = Deliveries(UIEvent::ACTION);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].Text(), "start_story");

    // A panel's request takes the same route over the bus and comes back as one STATE_CHANGE with
    // the name.
    Panel("UI/Menu").SetState("START");
    auto changes = Deliveries(StateEvents::STATE_CHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Text(), "START");
    // Just Menu's ShowDelay, so the panel is switched on although its fade has barely begun.
    Step(1.0);
    EXPECT_TRUE(ActiveSelf("UI/Menu"));
}

TEST_F(UIControllerTest, DestroyedControllerNoLongerFollowsTheState) {
    StartUp();
    // Destroys the component alone; the UI object and its panels remain and can still be looked
    // up.
    Engine::GameObject::Destroy(*Object("UI").GetComponent<UIController>());
    // Destruction is deferred, so a frame has to pass before the request is sent.
    StepFrames(1);
    RequestState("PLAY");
    StepFrames(2);
    EXPECT_FALSE(ActiveSelf("UI/Hud"));
}

// Records the calls it gets, by object name, in one shared log.
class RecordingAnimator : public Vantle::UserInterface::Animators::IPanelAnimator {
public:
    // Has to be set before the first call, as Record writes through it without creating a log.
    std::shared_ptr<std::vector<std::string>> Calls;

    void ShowAnimated() override { Record("ShowAnimated"); }
    void HideAnimated() override { Record("HideAnimated"); }
    void ShowImmediate() override { Record("ShowImmediate"); }
    void HideImmediate() override { Record("HideImmediate"); }

private:
    // Gives entries such as "First ShowAnimated", so one list shows the order across several
    // objects.
    void Record(const char* aCall) { Calls->push_back(GetGameObject().GetName() + " " + aCall); }
};

class UIControllerPanelOrderTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _panelObject = &CreateObject("Panel");
        _panel = &_panelObject->AddComponent<UIPanel>();
        for (const char* name : {"First", "Second"}) {
            Engine::GameObject& element = CreateObject(name, &_panelObject->GetTransform());
            element.AddComponent<UIPanelElement>();
            element.AddComponent<RecordingAnimator>().Calls = _calls;
        }
        // No controller runs here, so the panel is initialised by hand, once both elements are in
        // place.
        _panel->Init();
    }
    // Kept out of SetUp so that a case can hide the panel before it has an animator.
    void AddPanelAnimator() { _panelObject->AddComponent<RecordingAnimator>().Calls = _calls; }

    // Created with the fixture object and therefore ready when SetUp hands it to the elements.
    std::shared_ptr<std::vector<std::string>> _calls = std::make_shared<std::vector<std::string>>();
    Engine::GameObject* _panelObject = nullptr;
    UIPanel* _panel = nullptr;
};

TEST_F(UIControllerPanelOrderTest, PanelShowsBeforeItsElementsAndHidesAfterThem) {
    _panel->Hide(false);
    EXPECT_TRUE(_calls->empty()) << "elements never shown ignore the hide";
    // Added after Init and after the first hide; the panel must still find it on its next show.
    AddPanelAnimator();

    _panel->Show(true);
    _panel->Show(true);
    _panel->Hide(true);
    _panel->Hide(true);
    _panel->Show(false);
    _panel->Hide(false);

    // Six calls leave twelve entries: the repeated Show(true) and Hide(true) add nothing, and each
    // of the four real changes logs the panel and its two elements. The argument chooses between
    // the animated and the immediate variant.
    EXPECT_THAT(*_calls, testing::ElementsAre(
                             "Panel ShowAnimated", "First ShowAnimated", "Second ShowAnimated",
                             "First HideAnimated", "Second HideAnimated", "Panel HideAnimated",
                             "Panel ShowImmediate", "First ShowImmediate", "Second ShowImmediate",
                             "First HideImmediate", "Second HideImmediate", "Panel HideImmediate"));
}

TEST_F(UIControllerPanelOrderTest,
       ElementWithoutAnimatorIsSwitchedOnAndOffAndFindsOneAddedBeforeItsShow) {
    Engine::GameObject& plain = CreateObject("Plain");
    auto& element = plain.AddComponent<UIPanelElement>();
    // A hide before the first show is ignored, so the object stays active; after the show below,
    // the same call switches it off.
    element.Hide(true);
    EXPECT_TRUE(plain.ActiveSelf());
    element.Show(true);
    element.Hide(true);
    EXPECT_FALSE(plain.ActiveSelf());

    Engine::GameObject& late = CreateObject("Late");
    auto& lateElement = late.AddComponent<UIPanelElement>();
    // The animator arrives after the element, so this works only if the element looks for it no
    // earlier than its first show.
    late.AddComponent<RecordingAnimator>().Calls = _calls;
    lateElement.Show(false);
    EXPECT_THAT(*_calls, testing::ElementsAre("Late ShowImmediate"));
}

} // namespace
