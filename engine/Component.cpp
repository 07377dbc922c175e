/*
 * Resolves a component's names through its object and the registry, and has the scene refresh its
 * update list when a behaviour's idle flag flips.
 */
#include "engine/Component.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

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
    // A behaviour outside the scene's update list has nothing to refresh, so only the flag
    // changes.
    if (_updateSlot != kNoSlot) {
        GetGameObject().GetScene().RefreshUpdateBusy(*this);
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}

} // namespace Engine
