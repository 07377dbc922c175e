#include "apps/player/AutoViewer.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <memory>

namespace {

using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::GazeButtonText;

class AutoViewerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Viewer = std::make_unique<AutoViewer>();
        Head = &CreateObject("Head").AddComponent<Engine::Camera>().GetTransform();
        Engine::GameObject& right = CreateObject("Right");
        right.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
        Locked = &right.AddComponent<GazeButton>();
        Locked->SetState(ButtonStatesEnum::LOCKED);
        Engine::GameObject& left = CreateObject("Left");
        left.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
        left.Layer = GazeButtonText::InteractiveLayer;
        left.SetActive(false);
        Hidden = &left.AddComponent<GazeButtonText>();
    }
    void Look(int aFrames) {
        for (int i = 0; i < aFrames; ++i) {
            Viewer->Update(0.0, 1.0f / 60.0f);
        }
    }

    std::unique_ptr<AutoViewer> Viewer;
    Engine::Transform* Head = nullptr;
    GazeButton* Locked = nullptr;
    GazeButtonText* Hidden = nullptr;
};

// Long stretches without a target must not blind the viewer to what the story unlocks next.
TEST_F(AutoViewerTest, TurnsToAButtonThatBecomesSelectableAfterAStretchWithoutTarget) {
    struct Row {
        const char* change;
        std::function<void(GazeButton&, GazeButtonText&)> apply;
        float forwardX; // of the head once turned
    };
    const Row rows[] = {
        {"state",
         [](GazeButton& aLocked, GazeButtonText&) { aLocked.SetState(ButtonStatesEnum::UNLOCKED); },
         1.0f},
        {"activity",
         [](GazeButton&, GazeButtonText& aHidden) { aHidden.GetGameObject().SetActive(true); },
         -1.0f},
        {"a button added",
         [this](GazeButton&, GazeButtonText&) {
             Engine::GameObject& added = CreateObject("Added");
             added.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f});
             added.AddComponent<GazeButton>();
         },
         -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        TearDown();
        SetUp();
        Look(60);
        EXPECT_NEAR(Head->Forward().z, 1.0f, 1e-5f);
        row.apply(*Locked, *Hidden);
        Look(60);
        EXPECT_NEAR(Head->Forward().x, row.forwardX, 1e-3f);
    }
}

// The head is the viewer's: a turn made by anything else lasts until the viewer's next frame,
// whether the viewer's own angles moved or not.
TEST_F(AutoViewerTest, AHeadTurnedBehindTheViewersBackIsTurnedBack) {
    Look(2);
    const glm::quat own = Head->Rotation();
    Head->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    Look(1);
    EXPECT_EQ(Head->Rotation(), own);

    Locked->SetState(ButtonStatesEnum::UNLOCKED); // now the viewer turns towards it
    Look(1);
    const glm::quat turning = Head->Rotation();
    EXPECT_NE(turning, own);
    Head->SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
    Look(60);
    EXPECT_NEAR(Head->Forward().x, 1.0f, 1e-3f);
}

// Once arrived, the viewer keeps facing its target from wherever the head is, wherever the
// target goes.
TEST_F(AutoViewerTest, KeepsFacingATargetThatMovesFromAHeadThatMoves) {
    Locked->SetState(ButtonStatesEnum::UNLOCKED);
    Look(60);
    ASSERT_NEAR(Head->Forward().x, 1.0f, 1e-3f);

    Locked->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    Look(60);
    EXPECT_NEAR(Head->Forward().z, 1.0f, 1e-3f);

    Head->SetPosition({-5.0f, 0.0f, 5.0f});
    Look(60);
    EXPECT_NEAR(Head->Forward().x, 1.0f, 1e-3f);
}

} // namespace
