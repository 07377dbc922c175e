#pragma once

#include "engine/core/Ref.h"
#include "engine/media/Sprite.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"
#include "interaction/GazeButton.h"
#include "story/HandState.h"
#include "story/PhoneState.h"

#include <glm/glm.hpp>

#include <any>
#include <memory>
#include <string>

class PhoneScroll;

namespace Engine {
class GameObject;
class SpriteRenderer;
class Transform;
} // namespace Engine

namespace Korvel::VRVideo::View::Interaction {

// The phone on the living-room table. The first completed dwell dispatches `action` with its
// Id: a hand reaches in and brings the phone up, the screen lights, and 3 s later the thumb
// scrolls the index page down to the boat; `action` "right_boat" follows 15 s after the
// pick-up. SHOW_BOAT_PAGE swaps to the boat page, LAY_PHONE_ON_TABLE puts the phone back. It
// can be picked up once per scene; dwell, lock and unlock are the gaze button's.
class SmartphoneHotspot : public GazeButton {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static inline const std::string kBoatFoundId = "right_boat";
    static constexpr float kShopDelay = 3.0f; // seconds after the pick-up
    static constexpr float kIndexScrollDuration = 10.0f;
    static constexpr float kBoatFoundDelay = 2.0f; // after the index page stops
    static constexpr float kThumbSwingTime = 9.5f; // from the start of the boat search
    static constexpr float kBoatScrollDuration = 3.0f;

    Engine::Ref<Engine::Transform> PhoneRoot;
    float PhoneReachDuration = 1.0f;                 // seconds the hand takes to reach the phone
    Engine::Ref<Engine::SpriteRenderer> StartScreen; // screen-on overlay
    Engine::Ref<Engine::SpriteRenderer> Phone;       // the phone's picture; not read
    Engine::Ref<Engine::SpriteRenderer> Hand;
    std::shared_ptr<Engine::Sprite> HandGrabbing;
    std::shared_ptr<Engine::Sprite> HandReaching;
    Engine::Ref<Engine::SpriteRenderer> Thumb;
    Engine::Ref<Engine::Transform> ThumbRotate; // pivot of the thumb's swing
    Engine::Ref<Engine::Transform> HandOrigin;  // where the reach starts (world position)
    Engine::Ref<Engine::Transform> PhoneOnTableTransform;
    Engine::Ref<Engine::Transform> PhonePickedUpTransform;
    Engine::Ref<Engine::GameObject>
        InteractiveControls; // switched off whenever the phone goes down
    Engine::Ref<::PhoneScroll> PhoneScrollIndexPage;
    Engine::Ref<::PhoneScroll> PhoneScrollBoatPage;
    glm::vec3 ThumbScrollRotate{0.0f, 0.0f, 12.7f}; // degrees, far end of the swing

    PhoneState CurrentPhoneState() const { return _phoneState; }
    HandState CurrentHandState() const { return _handState; }

    void SetHandState(HandState aState);
    void SetPhoneState(PhoneState aState); // no-op when already in aState
    void ShopForBoats();                   // the index page scroll that ends with the boat
    void PlayThumbScrollAnimation(); // endless swing to ThumbScrollRotate and back, 0.6 s a way
    void StopThumbScrollAnimation(); // replaces the swing by a 0.5 s return to rest

protected:
    void InterestConfirmed() override; // the pick-up, once
    void OnAwake() override;
    void OnOnDestroy() override;
    // `action`, ACTION_OFF (string payloads, ignored), LAY_PHONE_ON_TABLE, SHOW_BOAT_PAGE.
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    void HandleAction(const std::string&) {}
    void HandleActionOff(const std::string&) {}

private:
    void MarkInteractiveControls();
    void LayOnTable();
    void ShowBoatPage();

    Engine::Ref<SmartphoneHotspot> Self() { return Engine::Ref<SmartphoneHotspot>(this); }

    glm::vec3 _handGrabPosition{0.0f};
    PhoneState _phoneState = PhoneState::ON_TABLE;
    HandState _handState = HandState::INVISIBLE;
    bool _pickedUp = false;
    Engine::TweenHandle _thumbScroll;
    Korvel::Events::BusListeners _phoneListeners;
};

} // namespace Korvel::VRVideo::View::Interaction
