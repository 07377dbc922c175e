/*
 * Builds scene objects, keeps their cached activity up to date, and copies them or hands them to
 * the scene for destruction. Each object owns its components through raw pointers, while parents
 * and children are reached through its transform. A change of activity goes through
 * OnHierarchyChanged, which refreshes the subtree, tells the scene and, in a running scene, has it
 * awaken the object. Copying builds on this: the copy is assembled switched off, then switched on
 * as a whole.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <memory>

namespace Engine {

GameObject::GameObject(std::string aName, Scene& aScene, bool aRectTransform)
    : _name(std::move(aName)), _scene(&aScene) {
    std::unique_ptr<Transform> transform =
        aRectTransform ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    _transform->_transform = _transform;
    // The transform takes index 0, which CopyObject relies on when it skips that entry.
    _components.push_back(transform.release());
    aScene.NoteComponentAdded();
}

GameObject::~GameObject() {
    for (Component* component : _components) {
        delete component;
    }
}

std::string GameObject::Path() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->GetGameObject().Path() + "/" + _name : _name;
}

// Works from the top down: each object reads its parent's cached flag, so that flag must be
// current before the call. A child with _activeSelf true under an inactive parent ends up false.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform->Parent();
    _activeInHierarchy = _activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    for (Transform* child : _transform->Children()) {
        child->GetGameObject().RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool aActive) {
    if (aActive == _activeSelf) {
        return;
    }
    _activeSelf = aActive;
    OnHierarchyChanged();
}

void GameObject::OnHierarchyChanged() {
    // The cache must be refreshed first, since the ActiveInHierarchy test below reads it.
    RefreshActiveInHierarchy();
    _scene->OnActivityChanged();
    if (_scene->IsRunning() && ActiveInHierarchy()) {
        _scene->AwakenActive(*this);
    }
}

GameObject* GameObject::ParentObject() const {
    const Transform* parent = _transform->Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

std::size_t GameObject::ChildCount() const {
    return _transform->ChildCount();
}

GameObject& GameObject::ChildAt(std::size_t aIndex) const {
    // There is no range check: aIndex must be below ChildCount().
    return _transform->Children()[aIndex]->GetGameObject();
}

void GameObject::Adopt(Component* aComponent) {
    // Deletes the component if push_back throws; once the vector holds the pointer, the destructor
    // deletes it instead.
    std::unique_ptr<Component> owned(aComponent);
    _components.push_back(aComponent);
    owned.release();
    // Both back pointers are set before Awaken, so that a creation step can already reach its
    // object and transform.
    aComponent->_gameObject = this;
    aComponent->_transform = _transform;
    _scene->NoteComponentAdded();
    if (_scene->IsRunning() && ActiveInHierarchy()) {
        _scene->Awaken(*aComponent);
    }
}

void GameObject::DetachFromScene() {
    if (_transform->Parent()) {
        return;
    }
    // An object made with a parent is a root only since a moment ago, at the end; a root
    // destroyed goes in hierarchy order, from the front.
    auto& roots = _scene->_roots;
    if (!roots.empty() && roots.back() == this) {
        roots.pop_back();
        return;
    }
    if (auto found = std::find(roots.begin(), roots.end(), this); found != roots.end()) {
        roots.erase(found);
    }
}

void GameObject::AttachToScene() {
    if (!_transform->Parent()) {
        _scene->_roots.push_back(this);
    }
}

GameObject& GameObject::Create(std::string aName, Transform* aParent) {
    return SceneManager::Current().CreateObject(std::move(aName), aParent);
}

namespace {
// Returns the copy switched off, whatever the original's state; the caller sets the final flag.
GameObject& CopyObject(const GameObject& aOriginal, Transform* aParent) {
    bool isRect = dynamic_cast<const RectTransform*>(&aOriginal.GetTransform()) != nullptr;
    GameObject& copy = aOriginal.GetScene().CreateObject(aOriginal.GetName(), aParent, isRect);
    copy.Layer = aOriginal.Layer;
    ComponentRegistry::CopyFields(aOriginal.GetTransform(), copy.GetTransform());
    copy.GetTransform().LocalPosition = aOriginal.GetTransform().LocalPosition;
    copy.GetTransform().LocalRotation = aOriginal.GetTransform().LocalRotation;
    copy.GetTransform().LocalScale = aOriginal.GetTransform().LocalScale;
    // Children and components are copied switched off so that no creation step runs before
    // the whole copy exists.
    copy.SetActive(false);
    for (const Transform* child : aOriginal.GetTransform().Children()) {
        GameObject& childCopy = CopyObject(child->GetGameObject(), &copy.GetTransform());
        // The parent copy is still off, so this sets the child's own flag but leaves it inactive
        // in the hierarchy, and nothing awakens yet.
        childCopy.SetActive(child->GetGameObject().ActiveSelf());
    }
    // Starts at 1 because CreateObject has already made the transform, whose fields were copied
    // above.
    for (std::size_t i = 1; i < aOriginal.Components().size(); ++i) {
        copy.AttachComponent(ComponentRegistry::Clone(*aOriginal.Components()[i]));
    }
    return copy;
}
} // namespace

GameObject& GameObject::Instantiate(const GameObject& aOriginal, Transform* aParent) {
    GameObject& copy = CopyObject(aOriginal, aParent);
    // For an inactive original this returns at once, as the copy is already off; otherwise it
    // activates the finished tree.
    copy.SetActive(aOriginal.ActiveSelf());
    return copy;
}

void GameObject::Destroy(GameObject& aObject) {
    aObject._scene->RequestDestroy(aObject);
}

void GameObject::Destroy(Component& aComponent) {
    aComponent.GetGameObject()._scene->RequestDestroy(aComponent);
}

GameObject* GameObject::Find(const std::string& aPath) {
    return SceneManager::Current().Find(aPath);
}

} // namespace Engine
