/*
 * Gives components their name, type name and active state by asking the owning object or the
 * registry, and passes a behaviour's idle changes on to its scene.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

Component::~Component() = default;

const std::string& Component::Name() const {
    return _gameObject->GetName();
}

std::string Component::TypeName() const {
    return ComponentRegistry::TypeNameOf(*this);
}

void Behaviour::SetUpdateIdle(bool aIdle) {
    if (_updateIdle == aIdle) {
        return;
    }
    _updateIdle = aIdle;
    // Without a slot there is no entry in the scene's update list to refresh, so storing the flag
    // is enough.
    if (_updateSlot != kNoSlot) {
        GetGameObject().GetScene().RefreshUpdateBusy(*this);
    }
}

void Behaviour::BindFields(FieldBinder& aFields) {
    aFields.Field("Enabled", &Behaviour::Enabled);
}

bool Behaviour::IsActiveAndEnabled() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}

} // namespace Engine
