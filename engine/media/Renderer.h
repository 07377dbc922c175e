#pragma once

#include "engine/core/Component.h"
#include "engine/media/Material.h"

#include <memory>

namespace Engine {

// Base of the sprite and mesh renderers: a shared material from the scene and the renderer's
// own copy, made on first access to `GetMaterial`, which is what effects change.
class Renderer : public Component {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    bool Enabled = true;
    std::shared_ptr<Material> SharedMaterial;

    // The renderer's own material; copied from SharedMaterial (or made empty) on first access.
    Material& GetMaterial() { return *MaterialInstance(); }
    // The same own material, for a holder that keeps working on this instance.
    const std::shared_ptr<Material>& MaterialInstance() {
        return _ownMaterial ? _ownMaterial : MakeOwnMaterial();
    }
    void SetMaterial(std::shared_ptr<Material> aMaterial); // replaces the renderer's own copy
    bool HasOwnMaterial() const { return _ownMaterial != nullptr; }

private:
    // The own copy, made at the first access.
    const std::shared_ptr<Material>& MakeOwnMaterial();

    std::shared_ptr<Material> _ownMaterial;
};

} // namespace Engine
