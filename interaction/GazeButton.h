#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/Sprite.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"
#include "interaction/ButtonStatesEnum.h"
#include "interaction/InteractableBehaviour.h"

#include <glm/glm.hpp>

#include <any>
#include <memory>
#include <string>

class SpriteBehaviour;

namespace Engine {
class AudioSource;
class SpriteRenderer;
} // namespace Engine

namespace Korvel::VRVideo::View::Interaction {

// A sprite the viewer selects by looking at it for LookConfirmDuration seconds: then it raises
// LookConfirmedEvent and dispatches `action` with its Id. Leaving the gaze dispatches
// ACTION_OFF. Locked buttons sit on layer 9 (the interactor's ray does not see them) until an
// `unlock` with their Id arrives. With a SpriteBehaviour that has a paint layer, the button's
// look goes through the paint instead of sprites and colours.
class GazeButton : public InteractableBehaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    bool LockOnInterestConfirmed = true;
    bool KeepColorOnInterestConfirmed = false; // paint mode: keep the paint when locked by a dwell
    bool Locked = false;                       // start locked; then mirrors State == LOCKED
    float LookConfirmDuration = 2.0f;          // seconds of dwell
    std::string Id;
    std::shared_ptr<Engine::Sprite> UnlockedSprite;
    std::shared_ptr<Engine::Sprite> LockedSprite;
    std::shared_ptr<Engine::Sprite> SelectedSprite;
    glm::vec4 UnlockedColor{1.0f};
    glm::vec4 LockedColor{1.0f};
    glm::vec4 SelectedColor{1.0f};

    static inline int InteractiveLayer = 8;
    static inline int NonInteractiveLayer = 9;

    GazeButton() : InteractableBehaviour(true) {}

    void StartTakingInterest() override;
    void InterestLost() override;

    ButtonStatesEnum State() const { return _state; }
    // LOCKED locks (layer 9), anything else unlocks (layer 8); the look follows.
    void SetState(ButtonStatesEnum aState);
    void EnableInteraction();  // this object (not its children) to InteractiveLayer
    void DisableInteraction(); // this object to NonInteractiveLayer

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void InterestConfirmed();
    virtual void OnAwake() {}
    // Stops listening to `unlock`; subclasses that replace it call it.
    virtual void OnOnDestroy();
    virtual void UpdateVisual();
    void Init();
    virtual void OnSelectionProgressUpdate() {}
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    void StoreState(ButtonStatesEnum aState) {
        _state = aState;
        NoteWatchedChange();
    }

    ButtonStatesEnum _state = ButtonStatesEnum::UNLOCKED;
    bool _selectionActivated = false; // a confirmation locked the button; never cleared
    Engine::Ref<Engine::AudioSource> _audio;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::Ref<SpriteBehaviour> _spriteBehaviour;
    bool _paintEnabled = false;
    Korvel::Events::BusListeners _listeners;
};

} // namespace Korvel::VRVideo::View::Interaction
