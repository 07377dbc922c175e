/*
 * Runs the phone's pick-up and lay-down as chains of tweens and timers. A completed dwell goes
 * through InterestConfirmed to SetPhoneState, which starts the hand, the move, the screen light
 * and the timer for ShopForBoats. Bus events arrive in HandleEvents, which lays the phone down or
 * swaps the pages. _pickedUp gates the dwell, _phoneState gates SetPhoneState, and _thumbScroll
 * holds the thumb tween that both thumb methods replace. OnAwake has to record the hand's place
 * before a reach moves it.
 */
#include "story/SmartphoneHotspot.h"

#include "effects/SpriteBehaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ObjectTweens.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StoryEvents.h"
#include "framework/UIEvent.h"
#include "story/PhoneScroll.h"

namespace Korvel::VRVideo::View::Interaction {

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::UserInterface::UIEvent;

constexpr glm::vec4 kScreenLit{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kScreenBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kScreenUncovered{0.0f, 0.0f, 0.0f, 0.0f};
constexpr int kHandInFrontOrder = 6;
constexpr int kHandBehindOrder = 1;
// Added to PhoneReachDuration: with a reach of 1 s the screen starts to light at 1.5 s and is
// fully lit at 1.9 s.
constexpr float kScreenLightDelay = 0.5f; // after the reach
constexpr float kScreenLightDuration = 0.4f;
constexpr float kScreenDarkDuration = 0.5f;
constexpr float kToHandDuration = 1.0f;
constexpr float kToTablePositionDuration = 0.5f;
constexpr float kSettleRotationDuration = 1.0f;
constexpr float kThumbSwingDuration = 0.6f;
constexpr float kThumbRestDuration = 0.5f;

// Wraps a deferred step so that it holds a Ref to the phone, not a bare pointer. The Ref is looked
// up when the timer or tween fires, and the step is skipped if it yields null.
template <class F> std::function<void()> Guarded(Engine::Ref<SmartphoneHotspot> aSelf, F aAction) {
    return [aSelf, aAction] {
        if (SmartphoneHotspot* phone = aSelf.Get()) {
            aAction(*phone);
        }
    };
}
} // namespace

void SmartphoneHotspot::OnAwake() {
    // The hand's placement in the scene is the grab position. It is read before REACHING moves the
    // hand to HandOrigin, and that reach ends here.
    _handGrabPosition = Hand->GetTransform().LocalPosition;
    PhoneScrollBoatPage->GetGameObject().SetActive(false);
    SetHandState(HandState::INVISIBLE);
    // SetPhoneState returns early when the state does not change, and the field starts as
    // ON_TABLE. Setting the opposite state first makes the next call do its work: attach the phone
    // to the table anchor, blacken the screen and switch the controls off.
    _phoneState = PhoneState::PICKED_UP;
    SetPhoneState(PhoneState::ON_TABLE);
    MarkInteractiveControls();
    _phoneListeners.Add({&UIEvent::ACTION, &UIEvent::ACTION_OFF, &StoryEvents::LAY_PHONE_ON_TABLE,
                         &StoryEvents::SHOW_BOAT_PAGE},
                        GameEventDelegate::Bind<&SmartphoneHotspot::HandleEvents>(this));
}

void SmartphoneHotspot::OnOnDestroy() {
    GazeButton::OnOnDestroy();
    // The swing loops without end, so it does not stop by itself.
    _thumbScroll.Kill();
    _phoneListeners.RemoveAll();
}

// The group has just been switched off, so inactive buttons are searched too: otherwise no
// control would ever learn that it belongs to the phone.
void SmartphoneHotspot::MarkInteractiveControls() {
    for (GazeButton* button : InteractiveControls->GetComponentsInChildren<GazeButton>(true)) {
        // The search may also return this button, which must not belong to itself.
        if (button != this) {
            button->SetBelongsToInteractable(this);
        }
    }
}

void SmartphoneHotspot::InterestConfirmed() {
    // Comes before the _pickedUp test, so a later dwell still locks the button although it no
    // longer picks the phone up.
    if (LockOnInterestConfirmed) {
        _selectionActivated = true;
        SetState(ButtonStatesEnum::LOCKED);
    }
    if (_pickedUp) {
        return;
    }
    SpriteBehaviour* sprite = _spriteBehaviour.Get();
    if (sprite && sprite->HueCycleMode != HueCycleMode::NONE) {
        sprite->StopHueCycle();
    }
    SetSelected(true);
    // Set before the delegate and the event go out, so that a handler leading back here takes the
    // early return.
    _pickedUp = true;
    LookConfirmedEvent().Invoke(*this);
    EventDispatcher::Ins().DispatchEvent(UIEvent::ACTION, Id);
    KillSelectionTween();
    SetPhoneState(PhoneState::PICKED_UP);
    DisableInteraction();
}

void SmartphoneHotspot::SetPhoneState(PhoneState aState) {
    if (aState == _phoneState) {
        return;
    }
    _phoneState = aState;
    Engine::Transform& root = PhoneRoot.Require();
    // A move or fade still under way (or still waiting for the reach) would pull the phone
    // back to where it was going.
    Engine::Tweens::KillTarget(root.GetGameObject());
    // The fade's target is the screen's renderer, not the phone root, so killing the root's tweens
    // does not cover it.
    Engine::Tweens::KillTarget(StartScreen.Require());
    if (aState == PhoneState::PICKED_UP) {
        // With PhoneReachDuration at 1 s, the hand arrives at 1 s and the phone moves and turns
        // from 1 s to 2 s. The boat search starts at 3 s.
        SetHandState(HandState::REACHING);
        Engine::TweenColor(StartScreen.Require(), kScreenLit, kScreenLightDuration)
            .SetDelay(PhoneReachDuration + kScreenLightDelay);
        // Under the new parent, local zero and the identity rotation are the anchor's own pose, so
        // the tweens need no other target.
        root.SetParent(&PhonePickedUpTransform.Require(), true);
        Engine::TweenLocalPosition(root, glm::vec3(0.0f), kToHandDuration)
            .SetDelay(PhoneReachDuration)
            .OnComplete(Guarded(Self(), [](SmartphoneHotspot& aPhone) {
                // The hand's own tween has already set GRABBING at the end of the reach. Repeating
                // it does no harm, as that case only assigns fixed values.
                aPhone.SetHandState(HandState::GRABBING);
            }));
        // kShopDelay counts from the pick-up and does not include the reach. With a
        // PhoneReachDuration above 2 s the search would begin before the 1 s move is over.
        Engine::Timers::After(
            kShopDelay, Guarded(Self(), [](SmartphoneHotspot& aPhone) { aPhone.ShopForBoats(); }));
        Engine::TweenLocalRotation(root, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kSettleRotationDuration)
            .SetDelay(PhoneReachDuration);
        return;
    }
    StopThumbScrollAnimation();
    InteractiveControls->SetActive(false);
    Engine::TweenColor(StartScreen.Require(), kScreenBlack, kScreenDarkDuration);
    root.SetParent(&PhoneOnTableTransform.Require(), true);
    Engine::TweenLocalPosition(root, glm::vec3(0.0f), kToTablePositionDuration);
    // Hiding the hand hangs on the rotation, the longer of the two tweens: the phone is in place
    // after 0.5 s, the hand goes after 1 s.
    Engine::TweenLocalRotation(root, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), kSettleRotationDuration)
        .OnComplete(Guarded(
            Self(), [](SmartphoneHotspot& aPhone) { aPhone.SetHandState(HandState::INVISIBLE); }));
}

void SmartphoneHotspot::SetHandState(HandState aState) {
    _handState = aState;
    Engine::SpriteRenderer& hand = Hand.Require();
    Engine::SpriteRenderer& thumb = Thumb.Require();
    switch (aState) {
    case HandState::REACHING: {
        thumb.Enabled = false;
        hand.Enabled = true;
        hand.SortingOrder = kHandInFrontOrder;
        hand.SpriteAsset = HandReaching;
        Engine::Transform& handTransform = hand.GetTransform();
        // The start is a world position, while the tween ends at a local one, the place stored by
        // OnAwake.
        handTransform.SetPosition(HandOrigin->Position());
        Engine::TweenLocalPosition(handTransform, _handGrabPosition, PhoneReachDuration)
            .SetEase(Engine::Ease::SINE_IN_OUT)
            .OnComplete(Guarded(Self(), [](SmartphoneHotspot& aPhone) {
                aPhone.SetHandState(HandState::GRABBING);
            }));
        break;
    }
    case HandState::GRABBING:
        thumb.Enabled = true;
        hand.Enabled = true;
        hand.SpriteAsset = HandGrabbing;
        hand.SortingOrder = kHandBehindOrder;
        break;
    case HandState::INVISIBLE:
        thumb.Enabled = false;
        hand.Enabled = false;
        break;
    }
}

void SmartphoneHotspot::ShopForBoats() {
    // Alpha 0 uncovers the index page at once, without a fade.
    StartScreen->Color = kScreenUncovered;
    PlayThumbScrollAnimation();
    // The swing stops at 9.5 s and its return takes 0.5 s, so the thumb is at rest just as the 10
    // s scroll ends.
    Engine::Timers::After(kThumbSwingTime, Guarded(Self(), [](SmartphoneHotspot& aPhone) {
                              aPhone.StopThumbScrollAnimation();
                          }));
    // This callback touches no member of the phone, so it needs no Guarded wrapper.
    PhoneScrollIndexPage->StartScrollToBoatAnimation(kIndexScrollDuration, [] {
        EventDispatcher::Ins().DispatchDelayedEvent(UIEvent::ACTION, kBoatFoundId, kBoatFoundDelay);
    });
}

void SmartphoneHotspot::PlayThumbScrollAnimation() {
    // Killed before the handle is overwritten; otherwise two tweens could turn the same pivot.
    _thumbScroll.Kill();
    _thumbScroll =
        Engine::TweenLocalRotation(ThumbRotate.Require(), ThumbScrollRotate, kThumbSwingDuration)
            .SetEase(Engine::Ease::QUAD_IN_OUT)
            .SetLoops(-1, Engine::LoopType::YOYO);
}

void SmartphoneHotspot::StopThumbScrollAnimation() {
    _thumbScroll.Kill();
    _thumbScroll =
        Engine::TweenLocalRotation(ThumbRotate.Require(), glm::vec3(0.0f), kThumbRestDuration);
}

void SmartphoneHotspot::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == UIEvent::ACTION) {
        // An event whose payload is not a string is passed over without an error.
        if (auto id = Korvel::Events::PayloadAs<std::string>(aData)) {
            HandleAction(*id);
        }
    } else if (aEventType == UIEvent::ACTION_OFF) {
        if (auto id = Korvel::Events::PayloadAs<std::string>(aData)) {
            HandleActionOff(*id);
        }
    } else if (aEventType == StoryEvents::LAY_PHONE_ON_TABLE) {
        LayOnTable();
    } else if (aEventType == StoryEvents::SHOW_BOAT_PAGE) {
        ShowBoatPage();
    }
}

void SmartphoneHotspot::LayOnTable() {
    // SetPhoneState does these two steps as well, but not when the phone is already ON_TABLE. Done
    // here, they take effect in either state.
    StopThumbScrollAnimation();
    InteractiveControls->SetActive(false);
    SetPhoneState(PhoneState::ON_TABLE);
}

void SmartphoneHotspot::ShowBoatPage() {
    PhoneScrollIndexPage->GetGameObject().SetActive(false);
    PhoneScrollBoatPage->GetGameObject().SetActive(true);
    PlayThumbScrollAnimation();
    PhoneScrollBoatPage->StartScrollToBoatAnimation(
        kBoatScrollDuration,
        Guarded(Self(), [](SmartphoneHotspot& aPhone) { aPhone.StopThumbScrollAnimation(); }));
}

void SmartphoneHotspot::BindFields(Engine::FieldBinder& aFields) {
    Engine::RegisterEnum<PhoneState>(
        {{"ON_TABLE", PhoneState::ON_TABLE}, {"PICKED_UP", PhoneState::PICKED_UP}});
    Engine::RegisterEnum<HandState>({{"REACHING", HandState::REACHING},
                                     {"GRABBING", HandState::GRABBING},
                                     {"INVISIBLE", HandState::INVISIBLE}});
    // The required fields are the references this class uses without a null test. Phone and the
    // hand sprites may be left out, and the reach duration and thumb angle have defaults.
    aFields.RequiredField("PhoneRoot", &SmartphoneHotspot::PhoneRoot)
        .Field("PhoneReachDuration", &SmartphoneHotspot::PhoneReachDuration)
        .RequiredField("StartScreen", &SmartphoneHotspot::StartScreen)
        .Field("Phone", &SmartphoneHotspot::Phone)
        .RequiredField("Hand", &SmartphoneHotspot::Hand)
        .Field("HandGrabbing", &SmartphoneHotspot::HandGrabbing)
        .Field("HandReaching", &SmartphoneHotspot::HandReaching)
        .RequiredField("Thumb", &SmartphoneHotspot::Thumb)
        .RequiredField("ThumbRotate", &SmartphoneHotspot::ThumbRotate)
        .RequiredField("HandOrigin", &SmartphoneHotspot::HandOrigin)
        .RequiredField("PhoneOnTableTransform", &SmartphoneHotspot::PhoneOnTableTransform)
        .RequiredField("PhonePickedUpTransform", &SmartphoneHotspot::PhonePickedUpTransform)
        .RequiredField("InteractiveControls", &SmartphoneHotspot::InteractiveControls)
        .RequiredField("PhoneScrollIndexPage", &SmartphoneHotspot::PhoneScrollIndexPage)
        .RequiredField("PhoneScrollBoatPage", &SmartphoneHotspot::PhoneScrollBoatPage)
        .Field("thumbScrollRotate", &SmartphoneHotspot::ThumbScrollRotate)
        .Inherits<GazeButton>();
}

} // namespace Korvel::VRVideo::View::Interaction
