#pragma once

#include "engine/Object.h"

#include <string>

// Include engine/GameObject.h for the lookup templates.

namespace Engine {

class GameObject;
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
    Transform& GetTransform() const;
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

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _gameObject = nullptr;
    bool _hasAwoken = false;
};

// A component with per-frame work. `Start` runs once, before the first Update, while the
// behaviour is active and enabled; Update and LateUpdate run every frame while it is.
class Behaviour : public Component {
public:
    bool Enabled = true;

    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return _hasStarted; }

    virtual void Start() {}
    virtual void Update() {}
    // After timers, routines and tweens; for work that must see the frame's final values.
    virtual void LateUpdate() {}

private:
    friend class Scene;
    bool _hasStarted = false;
};

} // namespace Engine
