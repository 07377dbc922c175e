#include "engine/Component.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->GetName();
}

std::string Component::TypeName() const {
    return ComponentRegistry::TypeNameOf(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}

} // namespace Engine
