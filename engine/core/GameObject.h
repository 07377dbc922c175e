#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace Engine {

class Scene;
class Transform;

// A scene object: name, layer (0-31), active flag, a Transform (a RectTransform for UI
// elements) and its components. The scene owns it; everything else keeps a Ref.
// Lookups go in hierarchy order: depth first, children in order; by default they skip objects
// that are not active in the hierarchy.
class GameObject : public Object {
public:
    int Layer = 0;

    // Made by the scene only, with a Transform (a RectTransform for aRectTransform).
    GameObject(std::string aName, Scene& aScene, bool aRectTransform);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& Name() const override { return _name; }
    const std::string& GetName() const { return _name; }
    void SetName(std::string aName) { _name = std::move(aName); }
    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }
    // "Root/Child/Grandchild".
    std::string Path() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Switching on an object runs the creation step of every component below it that becomes
    // active in the hierarchy and has not run it yet.
    void SetActive(bool aActive);

    template <class T, class... Args> T& AddComponent(Args&&... aArgs) {
        T* component = new T(std::forward<Args>(aArgs)...);
        SetUpComponent(*component);
        Adopt(component);
        return *component;
    }
    // Adds a component made elsewhere (the scene reader), given as a std::unique_ptr; Awake
    // runs if the scene is running and the object is active in the hierarchy.
    template <class Owner>
    requires std::is_convertible_v<decltype(std::declval<Owner&>().release()), Component*>
        Component& AttachComponent(Owner aComponent) {
        Component* attached = aComponent.release();
        Adopt(attached);
        return *attached;
    }
    // Room for aCount components in all (the transform included), for a maker that knows them.
    void ReserveComponents(std::size_t aCount) { _components.reserve(aCount); }

    template <class T> T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* found = dynamic_cast<T*>(component)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component)) {
                found.push_back(match);
            }
        }
        return found;
    }
    // This object first, then its descendants.
    template <class T> T* GetComponentInChildren(bool aIncludeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(aIncludeInactive, [&](const GameObject& aObject) {
            found = aObject.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool aIncludeInactive = false) const {
        std::vector<T*> found;
        VisitHierarchy(aIncludeInactive, [&](const GameObject& aObject) {
            for (T* match : aObject.GetComponents<T>()) {
                found.push_back(match);
            }
            return true;
        });
        return found;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* object = this; object; object = object->ParentObject()) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // Owned by the object, the transform first.
    const std::vector<Component*>& Components() const { return _components; }

    // Calls aVisit(object) on this object and its descendants in hierarchy order until it
    // returns false; inactive subtrees are skipped unless aIncludeInactive.
    template <class F> bool VisitHierarchy(bool aIncludeInactive, F&& aVisit) const {
        if (!aIncludeInactive && !ActiveInHierarchy()) {
            return true;
        }
        if (!aVisit(*this)) {
            return false;
        }
        for (std::size_t i = 0, count = ChildCount(); i < count; ++i) {
            if (!ChildAt(i).VisitHierarchy(aIncludeInactive, aVisit)) {
                return false;
            }
        }
        return true;
    }

    // Creates an empty object in the current scene, under aParent or at the root.
    static GameObject& Create(std::string aName, Transform* aParent = nullptr);
    // Copies aOriginal with its components (their registered fields) and children.
    static GameObject& Instantiate(const GameObject& aOriginal, Transform* aParent = nullptr);
    // Deferred to the end of the frame: the object, its components and its children.
    static void Destroy(GameObject& aObject);
    static void Destroy(Component& aComponent);
    // The object at a "/"-separated path from a root of the current scene, or nullptr.
    static GameObject* Find(const std::string& aPath);

private:
    friend class Transform;
    friend class Scene;
    // Through the transform, out of line so that this header needs no Transform.h.
    GameObject* ParentObject() const;
    std::size_t ChildCount() const;
    GameObject& ChildAt(std::size_t aIndex) const;
    // Takes ownership of aComponent at once, so that nothing leaks if Awake throws.
    void Adopt(Component* aComponent);
    void DetachFromScene();
    void AttachToScene();
    void OnHierarchyChanged();
    // Recomputes the cached activity of this object and its descendants.
    void RefreshActiveInHierarchy();

    std::string _name;
    Scene* _scene;
    bool _activeSelf = true;
    bool _activeInHierarchy = true; // kept up to date by SetActive and re-parenting
    Transform* _transform;
    std::vector<Component*> _components; // owned
    std::size_t _objectSlot = 0;         // position in the scene's ownership list
};

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool aIncludeInactive) const {
    return _gameObject->GetComponentInChildren<T>(aIncludeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

} // namespace Engine
