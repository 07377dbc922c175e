#pragma once

#include "engine/core/FieldBinder.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

// Include engine/core/GameObject.h for the lookup templates.

namespace Engine {

class GameObject;
class Behaviour;
class Transform;

// A part of a scene object. Its lifecycle, run by the scene:
// - constructed, then the scene file's values are applied (so a field's C++ initialiser is its
//   default), then `Awake` (the creation step) runs once its object is active in the hierarchy:
//   on scene load (every Awake of the scene before any Start), on AddComponent, or when the
//   object first becomes active;
// - `OnDestroy` runs at destruction (end of frame), only if Awake ran.
// What a step throws is caught by the engine and logged at error level with the object's name.
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const { return *_transform; }
    const std::string& Name() const override;
    // The type name the component registered with the scene reader (or the C++ name).
    std::string TypeName() const;
    bool HasAwoken() const { return _hasAwoken; }

    // Lookups delegate to the object; see GameObject.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool aIncludeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    virtual void Awake() {}
    virtual void OnDestroy() {}

protected:
    struct BehaviourTag {};
    explicit Component(BehaviourTag) : _isBehaviour(true) {}

private:
    friend class GameObject;
    friend class Scene;
    // The scene asks this of every component it wakes and forgets; a cast costs far more.
    Behaviour* AsBehaviour();
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr; // its object's, which an object keeps for life
    bool _hasAwoken = false;
    bool _isBehaviour = false;
};

// A component with per-frame work. `Start` runs once, before the first Update, while the
// behaviour is active and enabled; Update and LateUpdate run every frame while it is.
// The scene calls only the per-frame steps a class overrides (see SetUpComponent); one made any
// other way is called for both.
class Behaviour : public Component {
public:
    bool Enabled = true;

    static void BindFields(FieldBinder& aFields); // "Enabled"

    Behaviour() : Component(BehaviourTag{}) {}

    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _hasStarted; }

    virtual void Start() {}
    virtual void Update() {}
    // After timers, routines and tweens; for work that must see the frame's final values.
    virtual void LateUpdate() {}

    // Bits of FrameSteps: the per-frame steps the behaviour's class overrides.
    enum FrameSteps : unsigned char { UPDATE_STEP = 1, LATE_UPDATE_STEP = 2 };
    // How the scene calls Update: by default through the virtual call.
    using UpdateCall = void (*)(Behaviour&);
    void SetFrameSteps(unsigned char aSteps, UpdateCall aUpdate) {
        _frameSteps = aSteps;
        _updateCall = aUpdate;
    }

protected:
    // While idle the scene does not call Update. For a class whose Update has nothing to do
    // until one of its own operations says otherwise: that operation clears the flag, and
    // Update runs again in its place in the order, in this very frame if its turn has not come.
    void SetUpdateIdle(bool aIdle);

private:
    friend class Scene;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    static void CallUpdate(Behaviour& aBehaviour) { aBehaviour.Update(); }

    bool _hasStarted = false;
    bool _updateIdle = false;
    unsigned char _frameSteps = UPDATE_STEP | LATE_UPDATE_STEP;
    UpdateCall _updateCall = &CallUpdate;
    // Positions in the scene's step lists, so that forgetting a behaviour costs O(1).
    std::size_t _updateSlot = kNoSlot;
    std::size_t _lateUpdateSlot = kNoSlot;
    std::size_t _pendingStartSlot = kNoSlot;
};

inline Behaviour* Component::AsBehaviour() {
    return _isBehaviour ? static_cast<Behaviour*>(this) : nullptr;
}

// Whether T declares its own step: naming the member through T gives a pointer to T's class
// when T (or a base between it and Behaviour) overrides it. A step that T hides from this
// check counts as overridden.
template <class T> constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    }
    return true;
}
template <class T> constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    }
    return true;
}

// Calls T's own Update, for an object made as exactly a T: the step the virtual call would
// reach, without its dispatch.
template <class T> void CallUpdateOf(Behaviour& aBehaviour) {
    if constexpr (requires(T & aExact) { aExact.T::Update(); }) {
        static_cast<T&>(aBehaviour).T::Update();
    } else {
        aBehaviour.Update();
    }
}

// For a component just constructed as exactly a T: a behaviour learns which per-frame steps
// its class has.
template <class T> void SetUpComponent(T& aComponent) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        aComponent.SetFrameSteps(static_cast<unsigned char>(
                                     (OverridesUpdate<T>() ? Behaviour::UPDATE_STEP : 0) |
                                     (OverridesLateUpdate<T>() ? Behaviour::LATE_UPDATE_STEP : 0)),
                                 &CallUpdateOf<T>);
    }
}

} // namespace Engine
