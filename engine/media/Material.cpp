#include "engine/media/Material.h"

#include "engine/core/Errors.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace Engine {

namespace {
// Ids stay valid for the whole process, so they are not reset between tests.
// Transparent hashing lets a lookup by string_view find a name without making a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view aName) const {
        return std::hash<std::string_view>{}(aName);
    }
};

struct PropertyNames {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

const int kColorId = Material::PropertyToID("_Color");
const int kMainTexId = Material::PropertyToID("_MainTex");
} // namespace

Material::Material(std::string aName, std::string aShader)
    : Name(std::move(aName)), Shader(std::move(aShader)) {}

int Material::PropertyToID(std::string_view aName) {
    PropertyNames& names = Names();
    if (auto found = names.ids.find(aName); found != names.ids.end()) {
        return found->second;
    }
    const int id = static_cast<int>(names.names.size());
    names.names.emplace_back(aName);
    names.ids.emplace(names.names.back(), id);
    return id;
}

const std::string& Material::PropertyName(int aId) {
    const auto& names = Names().names;
    if (aId < 0 || static_cast<std::size_t>(aId) >= names.size()) {
        throw ArgumentError("unknown material property id " + std::to_string(aId));
    }
    return names[static_cast<std::size_t>(aId)];
}

namespace {
// Ids that PropertyToID handed out get a slot in a material; any other is found by search.
bool IsInterned(int aId) {
    return aId >= 0 && static_cast<std::size_t>(aId) < Names().names.size();
}
} // namespace

// Ids without a slot: ones PropertyToID never gave, or parameters this material lacks.
Material::Property* Material::SearchProperty(int aId) {
    auto it = std::find_if(_properties.begin(), _properties.end(),
                           [aId](const Property& p) { return p.Id == aId; });
    return it == _properties.end() ? nullptr : &*it;
}

Material::Property& Material::EnsureUnslotted(int aId) {
    Property* found = SearchProperty(aId);
    return found ? *found : AddProperty(aId);
}

Material::Property& Material::AddProperty(int aId) {
    _properties.push_back(Property{aId, glm::vec4(0.0f), nullptr});
    if (IsInterned(aId)) {
        const auto id = static_cast<std::size_t>(aId);
        if (id >= _slots.size()) {
            _slots.resize(id + 1, 0);
        }
        _slots[id] = _properties.size();
    }
    return _properties.back();
}

std::shared_ptr<Texture> Material::GetTexture(int aId) const {
    const Property* p = FindProperty(aId);
    return p ? p->TextureValue : nullptr;
}

void Material::SetTexture(int aId, std::shared_ptr<Texture> aTexture) {
    Ensure(aId).TextureValue = std::move(aTexture);
}

glm::vec4 Material::Color() const {
    return HasProperty(kColorId) ? GetVector(kColorId) : glm::vec4(1.0f);
}
void Material::SetColor(const glm::vec4& aColor) {
    SetVector(kColorId, aColor);
}
std::shared_ptr<Texture> Material::MainTexture() const {
    return GetTexture(kMainTexId);
}
void Material::SetMainTexture(std::shared_ptr<Texture> aTexture) {
    SetTexture(kMainTexId, std::move(aTexture));
}

} // namespace Engine
