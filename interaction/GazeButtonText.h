#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "interaction/ButtonStatesEnum.h"
#include "interaction/InteractableBehaviour.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {
class AudioSource;
class Text;
} // namespace Engine

namespace Korvel::VRVideo::View::Interaction {

// A gaze button shown as a text label. Unlike GazeButton it has no lock flags, sprites or
// paint, ignores `unlock`, plays its sound on every gaze arrival and, once confirmed, stays on
// layer 9: it fires once unless something calls EnableInteraction.
class GazeButtonText : public InteractableBehaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    float LookConfirmDuration = 2.0f;                     // seconds of dwell
    std::string Id;
    glm::vec4 LockedColor{0.0f};
    glm::vec4 UnlockedColor{0.0f};
    glm::vec4 SelectedColor{0.0f};

    static inline int InteractiveLayer = 8;
    static inline int NonInteractiveLayer = 9;

    GazeButtonText() : InteractableBehaviour(true) {}

    void StartTakingInterest() override;
    void InterestLost() override;

    ButtonStatesEnum State() const { return _state; }
    void SetState(ButtonStatesEnum aState); // stores it and updates the look; no layer change
    void EnableInteraction();
    void DisableInteraction();

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void OnAwake() {}
    virtual void OnOnDestroy() {}
    virtual void UpdateVisual();
    void Init();

private:
    void InterestConfirmed();
    void StoreState(ButtonStatesEnum aState) {
        _state = aState;
        NoteWatchedChange();
    }

    ButtonStatesEnum _state = ButtonStatesEnum::UNLOCKED;
    Engine::Ref<Engine::Text> _text;
    Engine::Ref<Engine::AudioSource> _audio;
};

} // namespace Korvel::VRVideo::View::Interaction
