/*
 * Drives the phone prop through pick-up, screen start, page scrolls and laying down, on a clock
 * that is stepped by hand. The fixture builds the table, the hold point, the hand, the thumb, the
 * pages and the controls, and wires them into one phone. Tests then gaze at the phone or dispatch
 * events, and compare parents, colours, sprites and angles at times counted from the pick-up or
 * from the event. Those times must rise within a test, because the clock can't go back: a target
 * already passed steps no frames.
 */
#include "story/SmartphoneHotspot.h"

#include "engine/core/RectTransform.h"
#include "framework/EventDispatcher.h"
#include "story/PhoneScroll.h"
#include "tests/interaction/GazeFixture.h"

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::VRVideo::View::Interaction::HandState;
using Korvel::VRVideo::View::Interaction::PhoneState;
using Korvel::VRVideo::View::Interaction::SmartphoneHotspot;

// Serves both as the table's position and as the gaze target: the phone root and the hotspot are
// given no offset from the table, so facing this point faces the collider.
constexpr glm::vec3 kPhoneOnTable{0, -1, 3};

// A living-room table with the phone, a hand, the two pages and the camera looking at the phone.
class SmartphoneHotspotTest : public Testing::GazeFixture {
protected:
    void SetUp() override {
        GazeFixture::SetUp();
        Table = &CreateObject("Table").GetTransform();
        Table->SetPosition(kPhoneOnTable);
        Hold = &CreateObject("Hold").GetTransform();
        Hold->SetPosition({0, 0, 1});
        Engine::GameObject& origin = CreateObject("HandOrigin");
        origin.GetTransform().SetPosition({2, -2, 0});
        Engine::GameObject& root = CreateObject("PhoneRoot", Table);
        Root = &root.GetTransform();
        Screen = &CreateObject("Screen", Root).AddComponent<Engine::SpriteRenderer>();
        Engine::GameObject& pivot = CreateObject("ThumbPivot", Root);
        Thumb =
            &CreateObject("Thumb", &pivot.GetTransform()).AddComponent<Engine::SpriteRenderer>();
        Hand = &CreateObject("Hand", Hold).AddComponent<Engine::SpriteRenderer>();
        // The place the hand must return to: the pick-up test expects exactly this offset again
        // once the reach ends at 1 s.
        Hand->GetTransform().LocalPosition = {0.3f, -0.2f, 0};
        Controls = &CreateObject("Controls", Root);
        Engine::GameObject& control = CreateObject("Control", &Controls->GetTransform());
        Control = &control.AddComponent<GazeButton>();
        IndexPage = &Page("Index", 100.0f);
        BoatPage = &Page("Boat", 50.0f);

        Engine::GameObject& hotspot = CreateObject("Phone", Root);
        // Kept inactive while the fields below are filled in; the switch at the end then activates
        // a phone that already has its root, hand, pages and controls.
        hotspot.SetActive(false);
        hotspot.Layer = 8;
        hotspot.AddComponent<Engine::BoxCollider>();
        hotspot.AddComponent<Engine::SpriteRenderer>();
        Phone = &hotspot.AddComponent<SmartphoneHotspot>();
        Phone->Id = "phone_op_tafel";
        Phone->PhoneRoot = Root;
        Phone->StartScreen = Screen;
        Phone->Hand = Hand;
        Phone->HandGrabbing = Grabbing;
        Phone->HandReaching = Reaching;
        Phone->Thumb = Thumb;
        Phone->ThumbRotate = &pivot.GetTransform();
        Phone->HandOrigin = &origin.GetTransform();
        Phone->PhoneOnTableTransform = Table;
        Phone->PhonePickedUpTransform = Hold;
        Phone->InteractiveControls = Controls;
        Phone->PhoneScrollIndexPage = IndexPage;
        Phone->PhoneScrollBoatPage = BoatPage;
        hotspot.SetActive(true);
    }

    PhoneScroll& Page(const std::string& aName, float aScrollPosition) {
        Engine::GameObject& page = CurrentScene().CreateObject(aName, nullptr, true);
        auto& scroll = page.AddComponent<PhoneScroll>();
        scroll.ScrollPosition = aScrollPosition;
        return scroll;
    }

    // Looks at the phone until the dwell picks it up; returns the pick-up time.
    double PickUp() {
        Face(kPhoneOnTable);
        StepFrames(130); // first ray query at frame 10, then the 2 s dwell
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so doesn't
        // compile in a function that returns a double.
        EXPECT_EQ(Count("action", "phone_op_tafel"), 1);
        return Now();
    }
    // Steps until aSeconds after aStart.
    void StepTo(double aStart, double aSeconds) { Step(aStart + aSeconds - Now()); }
    glm::vec3 ThumbAngles() const { return Phone->ThumbRotate->LocalEulerAngles(); }

    Engine::Transform* Table = nullptr;
    Engine::Transform* Hold = nullptr;
    Engine::Transform* Root = nullptr;
    Engine::SpriteRenderer* Screen = nullptr;
    Engine::SpriteRenderer* Thumb = nullptr;
    Engine::SpriteRenderer* Hand = nullptr;
    Engine::GameObject* Controls = nullptr;
    GazeButton* Control = nullptr;
    PhoneScroll* IndexPage = nullptr;
    PhoneScroll* BoatPage = nullptr;
    SmartphoneHotspot* Phone = nullptr;
    std::shared_ptr<Engine::Sprite> Grabbing = std::make_shared<Engine::Sprite>();
    std::shared_ptr<Engine::Sprite> Reaching = std::make_shared<Engine::Sprite>();
};

TEST_F(SmartphoneHotspotTest, AfterCreationThePhoneLiesOnTheTableWithItsPartsHidden) {
    EXPECT_EQ(Phone->CurrentPhoneState(), PhoneState::ON_TABLE);
    EXPECT_EQ(Root->Parent(), Table);
    EXPECT_FALSE(Hand->Enabled);
    EXPECT_FALSE(Thumb->Enabled);
    EXPECT_FALSE(BoatPage->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Controls->ActiveSelf());
    EXPECT_EQ(Control->BelongsToInteractable(), Phone); // found although the group is off
    Step(0.5);
    EXPECT_EQ(Screen->Color, glm::vec4(0, 0, 0, 1));
}

TEST_F(SmartphoneHotspotTest, ALookPicksThePhoneUpAndFindsTheBoat) {
    const double pickUp = PickUp();
    EXPECT_EQ(Phone->CurrentPhoneState(), PhoneState::PICKED_UP);
    EXPECT_EQ(Root->Parent(), Hold);
    EXPECT_TRUE(Hand->Enabled);
    EXPECT_FALSE(Thumb->Enabled);
    EXPECT_EQ(Hand->SortingOrder, 6);
    EXPECT_EQ(Hand->SpriteAsset, Reaching);
    EXPECT_EQ(Phone->GetGameObject().Layer, 9);

    StepTo(pickUp, 1.0); // the reach ends
    EXPECT_EQ(Phone->CurrentHandState(), HandState::GRABBING);
    EXPECT_EQ(Hand->GetTransform().LocalPosition, glm::vec3(0.3f, -0.2f, 0));
    EXPECT_TRUE(Thumb->Enabled);
    EXPECT_EQ(Hand->SortingOrder, 1);
    EXPECT_EQ(Hand->SpriteAsset, Grabbing);
    // Root hangs under Hold since the pick-up but is still on its way there. Table and Hold lie
    // (0, -1, 2) apart, about 2.24, and the offset shrinks to zero by 2.0 s.
    EXPECT_GT(glm::length(Root->LocalPosition), 0.5f);

    StepTo(pickUp, 1.5); // the screen starts to light
    EXPECT_LT(Screen->Color.r, 1e-3f);
    StepTo(pickUp, 1.9);
    EXPECT_EQ(Screen->Color, glm::vec4(1, 1, 1, 1));
    StepTo(pickUp, 2.0);
    EXPECT_LT(glm::length(Root->LocalPosition), 1e-5f); // in the hand

    StepTo(pickUp, 3.0);
    EXPECT_EQ(Screen->Color, glm::vec4(0, 0, 0, 0));
    StepTo(pickUp, 3.3);
    EXPECT_GT(ThumbAngles().z, 1.0f); // swinging

    StepTo(pickUp, 14.9);
    // 0.1 s before the boat is due nothing has been sent, so the two counts around 15 s pin the
    // delay from both sides.
    EXPECT_EQ(Count("action", "right_boat"), 0);
    EXPECT_NEAR(IndexPage->GetTransform().LocalPosition.y, 100.0f, 1e-3f);
    EXPECT_NEAR(ThumbAngles().z, 0.0f, 1e-3f); // stopped at 12.5 s, back at rest
    StepTo(pickUp, 15.0);
    ASSERT_EQ(Count("action", "right_boat"), 1);
    // The pick-up sent an action too, so the latest delivery is the one to time; one frame of 1/60
    // s is allowed.
    EXPECT_NEAR(Deliveries("action").back().Time - pickUp, 15.0, 1.0 / 60.0);

    StepTo(pickUp, 20.0); // a second look finds the phone locked
    EXPECT_EQ(Count("action", "phone_op_tafel"), 1);
}

TEST_F(SmartphoneHotspotTest, TheBoatPageScrollsWhileTheThumbSwings) {
    const double pickUp = PickUp();
    StepTo(pickUp, 16.0);
    const double shown = Now();
    // Sent at 16 s, when the swing for the index page has been over since 12.5 s, so the swing
    // seen 1.5 s later belongs to the boat page.
    EventDispatcher::Ins().DispatchEvent("SHOW_BOAT_PAGE");
    EXPECT_FALSE(IndexPage->GetGameObject().ActiveSelf());
    EXPECT_TRUE(BoatPage->GetGameObject().ActiveSelf());
    StepTo(shown, 1.5);
    EXPECT_GT(ThumbAngles().z, 1.0f);
    StepTo(shown, 3.0);
    EXPECT_NEAR(BoatPage->GetTransform().LocalPosition.y, 50.0f, 1e-3f);
    StepTo(shown, 3.5);
    EXPECT_NEAR(ThumbAngles().z, 0.0f, 1e-3f);
}

TEST_F(SmartphoneHotspotTest, LayingThePhoneDownWhileTheThumbSwings) {
    const double pickUp = PickUp();
    StepTo(pickUp, 5.0);
    // Unless the thumb is caught off its rest angle, the check for 0 half a second later would
    // prove nothing.
    ASSERT_GT(std::abs(ThumbAngles().z), 0.0f);
    const double laid = Now();
    EventDispatcher::Ins().DispatchEvent("LAY_PHONE_ON_TABLE");
    EXPECT_EQ(Phone->CurrentPhoneState(), PhoneState::ON_TABLE);
    EXPECT_EQ(Root->Parent(), Table);
    EXPECT_FALSE(Controls->ActiveSelf());
    StepTo(laid, 0.5);
    EXPECT_NEAR(ThumbAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(Screen->Color, glm::vec4(0, 0, 0, 1));
    EXPECT_LT(glm::length(Root->LocalPosition), 1e-5f);
    // The hand outlasts the phone's return: the phone is back on the table by 0.5 s, the hand goes
    // between 0.5 s and 1.0 s.
    EXPECT_TRUE(Hand->Enabled);
    StepTo(laid, 1.0);
    EXPECT_FALSE(Hand->Enabled);
    EXPECT_FALSE(Thumb->Enabled);
}

TEST_F(SmartphoneHotspotTest, DestroyingThePhoneRemovesItsListeners) {
    Engine::GameObject::Destroy(Phone->GetGameObject());
    // Gives the destruction a frame to finish before the listeners are counted. The counts cover a
    // whole event type, so 0 also needs the rest of this scene not to listen to it.
    StepFrames(1);
    for (const char* type : {"action", "ACTION_OFF", "LAY_PHONE_ON_TABLE", "SHOW_BOAT_PAGE"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(EventDispatcher::Ins().ListenerCount(type), 0u);
    }
}

} // namespace
