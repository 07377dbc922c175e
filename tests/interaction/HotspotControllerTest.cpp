/*
 * Exercises the controller that places overlay hotspots in three texture slots of a sphere
 * material and tells which hotspot lies under a gaze. Areas and texture offsets are given in
 * degrees, while gazes are azimuth and polar angle in radians. Most tests create hotspots through
 * the controller, ask CheckHotspotHit, and compare both the returned pointer and the tints found
 * on the shared material. Several ask with an unchanged gaze after changing something else,
 * because an answer kept from the previous query must not outlive the state it was computed from.
 */
#include "interaction/HotspotController.h"

#include "engine/core/Transform.h"
#include "engine/media/Material.h"
#include "engine/platform/Platform.h"
#include "engine/media/Texture.h"
#include "interaction/OverlayHotspot.h"
#include "interaction/SpatialHotspot.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

using Korvel::VRVideo::Controller::HotspotController;
using Korvel::VRVideo::View::Interaction::Hotspot;
using Korvel::VRVideo::View::Interaction::HotspotType;
using Korvel::VRVideo::View::Interaction::OverlayHotspot;
using Korvel::VRVideo::View::Interaction::SpatialHotspot;

constexpr float kDegrees = 0.017453292f; // one degree in radians
const glm::vec4 kWhite{1.0f};

class HotspotControllerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::GameObject& object = CreateObject("Hotspots");
        // The controller gets its material while the object is inactive, so it never becomes
        // active without one.
        object.SetActive(false);
        Controller = &object.AddComponent<HotspotController>();
        // The fixture holds on to the material because the tests read the controller's tints,
        // textures and offsets back from it.
        Sphere = std::make_shared<Engine::Material>("sphere", "panorama");
        Controller->SphereMaterial = Sphere;
        object.SetActive(true);
    }

    // aArea is x, y, width and height in degrees: {170, 80, 20, 20} covers azimuth 170 to 190 and
    // polar angle 80 to 100. The default grey tint differs from kWhite, so a tinted slot can be
    // told from an untinted one.
    OverlayHotspot& Area(const glm::vec4& aArea,
                         const glm::vec4& aTint = {0.5f, 0.5f, 0.5f, 1.0f}) {
        auto texture = Engine::Texture::Solid("area", 2, 2, {1, 1, 1, 1});
        auto& hotspot =
            static_cast<OverlayHotspot&>(Controller->CreateHotspot(aArea, texture, {0, 0}));
        hotspot.SelectionTint = aTint;
        return hotspot;
    }
    // At(180, 90) gives about (3.1416, 1.5708), the form in which CheckHit and CheckHotspotHit
    // take a gaze.
    static glm::vec2 At(float aAzimuthDegrees, float aPolarDegrees) {
        return {aAzimuthDegrees * kDegrees, aPolarDegrees * kDegrees};
    }

    HotspotController* Controller = nullptr;
    std::shared_ptr<Engine::Material> Sphere;
};

TEST_F(HotspotControllerTest, AFourthOverlayHotspotHasNoSlotAndIsNeverHit) {
    for (int i = 0; i < 3; ++i) {
        Area({0, 0, 10, 10});
    }
    // This area lies apart from the other three, and (110, 90) is in the middle of it. The null
    // answer below can thus only come from the missing slot, not from a gaze that misses.
    OverlayHotspot& fourth = Area({100, 80, 20, 20});
    // The new name sets the message logged by ShowHotspot apart from the one logged at creation,
    // which carries the default name.
    fourth.GetGameObject().SetName("vierde");
    EXPECT_TRUE(HasLogContaining("no empty slots for hotspot overlay hotspot"));
    EXPECT_EQ(Controller->Hotspots().size(), 4u);
    EXPECT_EQ(Controller->CheckHotspotHit(At(110, 90)), nullptr);

    Controller->ShowHotspot(fourth);
    EXPECT_TRUE(HasLogContaining("hotspot vierde is not in texture slots"));
}

TEST_F(HotspotControllerTest, ARemovedHotspotFreesItsSlotForTheNextOne) {
    Area({0, 0, 10, 10});
    OverlayHotspot& second = Area({0, 0, 10, 10});
    Area({0, 0, 10, 10});
    // The middle slot is freed while 0 and 2 stay taken, so the next hotspot has to fill the gap
    // and the others must not shift.
    Controller->RemoveHotspot(&second, true);
    EXPECT_EQ(Controller->SlotHotspot(1), nullptr);
    OverlayHotspot& next = Area({0, 0, 10, 10});
    EXPECT_EQ(Controller->SlotHotspot(1), &next);
}

TEST_F(HotspotControllerTest, AnAreaWrappingThroughAzimuthZeroIsHitOnBothSides) {
    // 350 - 340 = 10, so xMax is smaller than xMin and the area runs from 350 through 0 to 10.
    // Azimuths 355 and 5 are inside and 180 is not. The row with polar angle 100 lies on the edge
    // 80 + 20, which still counts as a hit.
    OverlayHotspot& hotspot = Area({350, 80, -340, 20}); // xMax = 10
    struct Row {
        float azimuth;
        float polar;
        bool hit;
    };
    const Row rows[] = {
        {355, 90, true}, {5, 90, true}, {180, 90, false}, {355, 70, false}, {5, 100, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.azimuth << " " << row.polar);
        EXPECT_EQ(hotspot.CheckHit(At(row.azimuth, row.polar)), row.hit);
    }
}

TEST_F(HotspotControllerTest, TextureHitReadsThePixelUnderTheGaze) {
    // A clear texture with two opaque pixels, so a mistake in either the column or the row reads a
    // clear pixel.
    auto texture = Engine::Texture::Solid("mask", 4, 4, {0, 0, 0, 0});
    texture->SetPixel(2, 2, {1, 1, 1, 1}); // the middle column and row
    texture->SetPixel(3, 1, {1, 1, 1, 1});
    auto& hotspot = static_cast<OverlayHotspot&>(Controller->CreateHotspot(texture, {0, 0}));
    EXPECT_EQ(hotspot.Type, HotspotType::TEXTURE);
    struct Row {
        glm::vec2 gaze; // radians
        bool hit;
    };
    // The column is the azimuth's share of a full turn times the width: 4.8 / 6.2832 * 4 = 3.06,
    // column 3. The polar angle's share of a half turn gives 2.4 / 3.1416 * 4 = 3.06, so 3, and
    // rows count from the other end: 4 - 3 = 1. That is the pixel set at (3, 1).
    const Row rows[] = {
        {{3.1415927f, 1.5707964f}, true}, // column 2, row 4 - 2
        {{3.1415927f + 0.2f, 1.5707964f}, true},
        {{1.0f, 1.5707964f}, false}, // column 0
        {{4.8f, 2.4f}, true},        // column 3, row 4 - 3
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.gaze.x << " " << row.gaze.y);
        EXPECT_EQ(hotspot.CheckHit(row.gaze), row.hit);
    }
}

TEST_F(HotspotControllerTest, ATextureOffsetPastAzimuthZeroWrapsItsColumns) {
    auto texture = Engine::Texture::Solid("mask", 4, 2, {0, 0, 0, 0});
    texture->SetPixel(3, 1, {1, 1, 1, 1}); // the last quarter of the turn
    // The offset is subtracted before the column is found. For azimuth 10 that is 10 - 90 = -80,
    // which wraps to 280, and 280 / 360 * 4 = 3.1 gives column 3, the opaque one. Without the wrap
    // the column would be negative.
    auto& hotspot = static_cast<OverlayHotspot&>(Controller->CreateHotspot(texture, {90, 0}));
    EXPECT_TRUE(hotspot.CheckHit(At(10, 45)));   // 280 degrees past the offset
    EXPECT_FALSE(hotspot.CheckHit(At(100, 45))); // 10 degrees past it: column 0
}

// The same gaze asked again after the overlay changed must see the change, whatever changed:
// the kept answer against the plain computation.
TEST_F(HotspotControllerTest, AGazeAtRestSeesEveryChangeOfTheOverlayUnderIt) {
    // Each row makes one kind of change to a hotspot that has just been hit. hitAfter guards the
    // plain computation, and the controller is then held to that same result, so a stale answer
    // fails even where CheckHit is right.
    struct Row {
        const char* change;
        std::function<void(OverlayHotspot&)> apply;
        bool hitAfter;
    };
    const Row rows[] = {
        {"pixel cleared",
         [](OverlayHotspot& aHotspot) {
             aHotspot.OverlayTexture()->SetPixel(2, 2, {0, 0, 0, 0});
         },
         false},
        {"pixels written",
         [](OverlayHotspot& aHotspot) {
             // Writes the alpha of pixel (2, 2) straight into the buffer, without SetPixel: (2 * 4
             // + 2) * 4 + 3 = 43, with four channels per pixel. The controller has to notice this
             // write too.
             aHotspot.OverlayTexture()->Pixels()[(2 * 4 + 2) * 4 + 3] = 0;
         },
         false},
        {"texture narrowed",
         [](OverlayHotspot& aHotspot) {
             aHotspot.OverlayTexture()->Width = 2; // the gaze now reads column 1 of 2
         },
         false},
        {"texture replaced",
         [](OverlayHotspot& aHotspot) {
             aHotspot.SetOverlayTexture(Engine::Texture::Solid("clear", 4, 4, {0, 0, 0, 0}));
         },
         false},
        {"texture offset",
         [](OverlayHotspot& aHotspot) {
             // 180 - 90 = 90 degrees, a quarter of the turn, so the gaze now reads column 1, which
             // is clear.
             aHotspot.SetSphericalTextureOffset({90, 0});
         },
         false},
        {"type", [](OverlayHotspot& aHotspot) { aHotspot.Type = HotspotType::SPHERICAL_AREA; },
         false},
        {"area while an area",
         [](OverlayHotspot& aHotspot) {
             // The one row that still hits afterwards: 170 to 190 by 80 to 100 holds the gaze at
             // (180, 90). The row before it switches the type without setting an area and expects
             // a miss.
             aHotspot.Type = HotspotType::SPHERICAL_AREA;
             aHotspot.SetSphericalRectArea({170, 80, 20, 20});
         },
         true},
        {"confirmed",
         [this](OverlayHotspot& aHotspot) {
             // One second of interest confirms the hotspot. The controller passes over selected
             // hotspots, so the answer must change although the overlay was not edited.
             aHotspot.StartTakingInterest();
             Step(1.0);
         },
         false},
        {"area moved by its tween",
         [this](OverlayHotspot& aHotspot) {
             aHotspot.Type = HotspotType::SPHERICAL_AREA;
             aHotspot.SetSphericalRectArea({170, 80, 20, 20});
             // Asking here makes the controller answer for the area before it moves. Otherwise the
             // change of type and area alone could renew the answer, and the movement by the tween
             // would go untested.
             ASSERT_EQ(Controller->CheckHotspotHit(At(180, 90)), &aHotspot);
             aHotspot.Animate({90, 0}, 1.0f, Engine::Ease::LINEAR, 0.0f);
             Step(1.0);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // Rows alter the texture and the hotspot, so each one starts with fresh ones.
        auto texture = Engine::Texture::Solid("mask", 4, 4, {0, 0, 0, 0});
        texture->SetPixel(2, 2, {1, 1, 1, 1});
        auto& hotspot = static_cast<OverlayHotspot&>(Controller->CreateHotspot(texture, {0, 0}));
        const glm::vec2 gaze = At(180, 90); // column 2, row 2
        ASSERT_TRUE(hotspot.CheckHit(gaze));
        // Gives the controller an answer for this gaze before the change; without it there would
        // be nothing stale to catch.
        ASSERT_EQ(Controller->CheckHotspotHit(gaze), &hotspot);
        row.apply(hotspot);
        // CheckHit is combined with the selection state because the controller skips confirmed
        // hotspots.
        const bool plain = hotspot.CheckHit(gaze) && !hotspot.IsSelected();
        EXPECT_EQ(plain, row.hitAfter);
        EXPECT_EQ(Controller->CheckHotspotHit(gaze) == &hotspot, plain);
        Controller->RemoveHotspot(&hotspot, true);
    }
}

// The same gaze asked again after the slots changed must see the change and move the tint.
TEST_F(HotspotControllerTest, AGazeAtRestSeesHotspotsComeAndGoInTheSlots) {
    const glm::vec2 gaze = At(180, 90);
    const glm::vec4 lowTint{1, 0, 0, 1};
    const glm::vec4 highTint{0, 0, 1, 1};
    OverlayHotspot& low = Area({170, 80, 20, 20}, lowTint);
    ASSERT_EQ(Controller->CheckHotspotHit(gaze), &low);

    // Spans 175 to 195 by 85 to 105, so both areas hold the gaze and the higher slot must win.
    OverlayHotspot& high = Area({175, 85, 20, 20}, highTint); // slot 1, also under the gaze
    EXPECT_EQ(Controller->CheckHotspotHit(gaze), &high);
    // The tint property follows the slot: primary for slot 0, secondary for slot 1 and tertiary
    // for slot 2.
    EXPECT_EQ(Sphere->GetColor("_SecondaryOverlayTint"), highTint);

    Engine::GameObject::Destroy(high.GetGameObject()); // gone without leaving its slot
    // The frame lets the destruction take effect. The controller is not told through
    // RemoveHotspot, so it has to find out by itself that the occupant of slot 1 is gone and fall
    // back to slot 0.
    StepFrames(1);
    EXPECT_EQ(Controller->CheckHotspotHit(gaze), &low);
    EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), lowTint);

    // Destroyed and replaced between two queries: the newcomer in the freed slot is hovered.
    Engine::GameObject::Destroy(low.GetGameObject());
    StepFrames(1);
    OverlayHotspot& next = Area({170, 80, 20, 20}, highTint);
    ASSERT_EQ(Controller->SlotHotspot(0), &next);
    // Clearing the tint by hand means that the colour expected below can only have been written by
    // the query that follows. A controller that took the newcomer for the hotspot hovered before
    // would leave it white.
    Sphere->SetColor("_PrimaryOverlayTint", kWhite);
    EXPECT_EQ(Controller->CheckHotspotHit(gaze), &next);
    EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), highTint);

    EXPECT_EQ(Controller->CheckHotspotHit(At(0, 90)), nullptr);
    EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), kWhite);
}

// Two overlapping hotspots in slots 0 and 2: the higher slot wins, and each slot that was hit
// keeps its selection tint until its hotspot is in view again and then left.
TEST_F(HotspotControllerTest, OverlappingSlotsKeepTheirTintUntilInViewAndLeft) {
    const glm::vec4 lowTint{1, 0, 0, 1};
    const glm::vec4 highTint{0, 0, 1, 1};
    enum Gaze { BOTH, LOW_ONLY, HIGH_ONLY, AWAY };
    // The low area spans azimuth 170 to 190 and the high one 175 to 195, so 180 is in both, 172
    // only in the low one and 193 only in the high one. The array is indexed by Gaze and must keep
    // its order.
    const glm::vec2 gazes[] = {At(180, 90), At(172, 90), At(193, 90), At(0, 90)};
    enum Answer { NONE, LOW, HIGH };
    struct Row {
        const char* path;
        std::vector<Gaze> looks;
        Answer answer;
        bool lowTinted;
        bool highTinted;
    };
    // In these rows, looking away from everything clears only the tint of the last answer; moving
    // from one hotspot to another clears none. After both and then away, the high one was the
    // answer and turns white, while the low one was hit but never returned and stays tinted. After
    // both, the low one and away, it is the other way round.
    const Row rows[] = {
        {"on both", {BOTH}, HIGH, true, true},
        {"on both, then away", {BOTH, AWAY}, NONE, true, false},
        {"on both, then on the low one alone", {BOTH, LOW_ONLY}, LOW, true, true},
        {"on both, then on the high one alone", {BOTH, HIGH_ONLY}, HIGH, true, true},
        {"on both, away, on the low one, away", {BOTH, AWAY, LOW_ONLY, AWAY}, NONE, false, false},
        {"on both, on the low one, away", {BOTH, LOW_ONLY, AWAY}, NONE, false, true},
        {"on the low one, then on both", {LOW_ONLY, BOTH}, HIGH, true, true},
        {"on the low one, then away", {LOW_ONLY, AWAY}, NONE, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Empties the slots so that the three areas below land in 0, 1 and 2 again.
        Controller->RemoveAllHotspots(nullptr);
        OverlayHotspot& low = Area({170, 80, 20, 20}, lowTint);
        // Only fills slot 1. Its polar range of 0 to 10 keeps it clear of all four gazes, which
        // look at 90.
        OverlayHotspot& other = Area({0, 0, 10, 10});
        OverlayHotspot& high = Area({175, 85, 20, 20}, highTint);
        ASSERT_EQ(Controller->SlotHotspot(0), &low);
        ASSERT_EQ(Controller->SlotHotspot(1), &other);
        ASSERT_EQ(Controller->SlotHotspot(2), &high);
        low.Show();
        high.Show();
        Hotspot* answer = nullptr;
        for (Gaze look : row.looks) {
            answer = Controller->CheckHotspotHit(gazes[look]);
            // Asked again at rest, the answer and the tints hold.
            ASSERT_EQ(Controller->CheckHotspotHit(gazes[look]), answer);
        }
        // Indexed by Answer, so the order must stay none, low, high.
        const Hotspot* answers[] = {nullptr, &low, &high};
        EXPECT_EQ(answer, answers[row.answer]);
        EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), row.lowTinted ? lowTint : kWhite);
        EXPECT_EQ(Sphere->GetColor("_TertiaryOverlayTint"), row.highTinted ? highTint : kWhite);
    }
}

TEST_F(HotspotControllerTest, AConfirmedHotspotIsSkippedAndKeepsItsTint) {
    const glm::vec4 tint{0, 1, 0, 1};
    OverlayHotspot& hotspot = Area({170, 80, 20, 20}, tint);
    hotspot.Show();
    ASSERT_EQ(Controller->CheckHotspotHit(At(180, 90)), &hotspot);
    hotspot.StartTakingInterest();
    Step(1.0);
    ASSERT_TRUE(hotspot.IsSelected());
    // The gaze still lies inside the area, yet there is no answer. Losing the hover this way does
    // not reset the tint, unlike looking away from an unconfirmed hotspot.
    EXPECT_EQ(Controller->CheckHotspotHit(At(180, 90)), nullptr);
    EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), tint);
}

TEST_F(HotspotControllerTest, ShowingPlacesTheTextureWithThePlatformsScale) {
    for (auto platform : {Engine::RuntimePlatform::DESKTOP, Engine::RuntimePlatform::ANDROID}) {
        SCOPED_TRACE(static_cast<int>(platform));
        Engine::Platform::SetCurrent(platform);
        auto texture = Engine::Texture::Solid("mask", 2, 2, {1, 1, 1, 1});
        Hotspot& hotspot = Controller->CreateHotspot(texture, {90, 45});
        hotspot.Show();
        const float scaleY = platform == Engine::RuntimePlatform::ANDROID ? 1.0f : -1.0f;
        // The vector holds the scale in x and y, then the offset in x and y. For {90, 45} the
        // offsets are 90 / -360 = -0.25 and 45 / 180 = 0.25. Only the vertical scale depends on
        // the platform: 1 on Android, -1 on desktop.
        EXPECT_EQ(Sphere->GetVector("_PrimaryOverlay_ST"),
                  glm::vec4(1, scaleY, 90.0f / -360.0f, 45.0f / 180.0f));
        EXPECT_EQ(Sphere->GetTexture("_PrimaryOverlay"), texture);
        EXPECT_EQ(Sphere->GetColor("_PrimaryOverlayTint"), kWhite);

        hotspot.Hide(); // frees the slot and destroys the hotspot
        EXPECT_EQ(Sphere->GetTexture("_PrimaryOverlay"), nullptr);
        EXPECT_EQ(Controller->SlotHotspot(0), nullptr);
        StepFrames(1);
    }
}

TEST_F(HotspotControllerTest, HidingTheHoveredHotspotClearsTheHover) {
    OverlayHotspot& hotspot = Area({170, 80, 20, 20});
    ASSERT_EQ(Controller->CheckHotspotHit(At(180, 90)), &hotspot);
    // The reference must not be used after this call, since hiding destroys the overlay hotspot.
    // The repeated gaze shows that the controller no longer hands it out either.
    hotspot.Hide();
    EXPECT_EQ(Controller->CheckHotspotHit(At(180, 90)), nullptr);
}

TEST_F(HotspotControllerTest, RemoveAllHotspotsKeepsOnlyTheException) {
    Area({0, 0, 10, 10});
    OverlayHotspot& kept = Area({0, 0, 10, 10});
    Area({0, 0, 10, 10});
    Area({0, 0, 10, 10}); // slotless
    // The hotspot without a slot has to go as well, and the exception stays in slot 1 instead of
    // moving up to the freed slot 0.
    Controller->RemoveAllHotspots(&kept);
    EXPECT_THAT(Controller->Hotspots(), ::testing::ElementsAre(&kept));
    EXPECT_EQ(Controller->SlotHotspot(1), &kept);
}

TEST_F(HotspotControllerTest, RegisteredHotspotsLiveUnderTheControllersGroups) {
    OverlayHotspot& overlay = Area({0, 0, 10, 10});
    EXPECT_EQ(overlay.GetGameObject().Path(), "Hotspots/active overlay hotspots/overlay hotspot");

    Engine::GameObject& spatialTemplate = CreateObject("Template");
    // ScaleOnLook is switched off on the template so that the check below shows the field was
    // carried over to the created hotspot.
    spatialTemplate.AddComponent<SpatialHotspot>().ScaleOnLook = false;
    // This overload takes a position and a template and returns a pointer, hence the null check
    // before it is used. The new object keeps the template's name but hangs under a different
    // group than the overlays.
    Hotspot* spatial = Controller->CreateHotspot(glm::vec3(1, 2, 3), spatialTemplate);
    ASSERT_NE(spatial, nullptr);
    EXPECT_EQ(spatial->Type, HotspotType::SPATIAL);
    EXPECT_FALSE(static_cast<SpatialHotspot*>(spatial)->ScaleOnLook);
    EXPECT_EQ(spatial->GetGameObject().Path(), "Hotspots/hotspots/Template");
    EXPECT_EQ(spatial->GetTransform().Position(), glm::vec3(1, 2, 3));
}

} // namespace
