#pragma once

#include "engine/media/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Named shader parameters (float, 4-vector, colour, texture), reached by name or by an interned
// id from PropertyToID. Setting a parameter the material does not have adds it; reading one it
// does not have gives zero (or no texture). A renderer's material is its own copy.
class Material {
public:
    std::string Name;
    std::string Shader;

    Material() = default;
    Material(std::string aName, std::string aShader);

    // The same id for the same name for the whole process; allocates only for a new name.
    // Callers that set a parameter every frame keep the id.
    static int PropertyToID(std::string_view aName);
    static const std::string& PropertyName(int aId);

    bool HasProperty(int aId) const { return FindProperty(aId) != nullptr; }
    bool HasProperty(std::string_view aName) const { return HasProperty(PropertyToID(aName)); }

    float GetFloat(int aId) const {
        const Property* p = FindProperty(aId);
        return p ? p->Value.x : 0.0f;
    }
    void SetFloat(int aId, float aValue) { Ensure(aId).Value = glm::vec4(aValue, 0, 0, 0); }
    glm::vec4 GetVector(int aId) const {
        const Property* p = FindProperty(aId);
        return p ? p->Value : glm::vec4(0.0f);
    }
    void SetVector(int aId, const glm::vec4& aValue) { Ensure(aId).Value = aValue; }
    glm::vec4 GetColor(int aId) const { return GetVector(aId); }
    void SetColor(int aId, const glm::vec4& aValue) { SetVector(aId, aValue); }
    std::shared_ptr<Texture> GetTexture(int aId) const;
    void SetTexture(int aId, std::shared_ptr<Texture> aTexture);

    float GetFloat(std::string_view aName) const { return GetFloat(PropertyToID(aName)); }
    void SetFloat(std::string_view aName, float aValue) { SetFloat(PropertyToID(aName), aValue); }
    glm::vec4 GetVector(std::string_view aName) const { return GetVector(PropertyToID(aName)); }
    void SetVector(std::string_view aName, const glm::vec4& aValue) {
        SetVector(PropertyToID(aName), aValue);
    }
    glm::vec4 GetColor(std::string_view aName) const { return GetVector(aName); }
    void SetColor(std::string_view aName, const glm::vec4& aValue) { SetVector(aName, aValue); }
    std::shared_ptr<Texture> GetTexture(std::string_view aName) const {
        return GetTexture(PropertyToID(aName));
    }
    void SetTexture(std::string_view aName, std::shared_ptr<Texture> aTexture) {
        SetTexture(PropertyToID(aName), std::move(aTexture));
    }

    // The main colour ("_Color") and main texture ("_MainTex").
    glm::vec4 Color() const;
    void SetColor(const glm::vec4& aColor);
    std::shared_ptr<Texture> MainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> aTexture);

    struct Property {
        int Id;
        glm::vec4 Value{0.0f}; // a float lives in x
        std::shared_ptr<Texture> TextureValue;
    };
    const std::vector<Property>& Properties() const { return _properties; }

private:
    // A parameter the material has under an interned id, which effects set every frame, is found
    // through _slots; the rest by a search.
    Property* FindProperty(int aId) {
        const auto id = static_cast<std::size_t>(aId); // a negative id fails the bound
        return id < _slots.size() && _slots[id] != 0 ? &_properties[_slots[id] - 1]
                                                     : SearchProperty(aId);
    }
    const Property* FindProperty(int aId) const {
        return const_cast<Material*>(this)->FindProperty(aId);
    }
    Property& Ensure(int aId) {
        const auto id = static_cast<std::size_t>(aId);
        return id < _slots.size() && _slots[id] != 0 ? _properties[_slots[id] - 1]
                                                     : EnsureUnslotted(aId);
    }
    Property* SearchProperty(int aId);
    Property& AddProperty(int aId);
    Property& EnsureUnslotted(int aId); // found by search, or added

    std::vector<Property> _properties; // in the order they were added
    // By interned id: the property's index in _properties plus 1, or 0 when it has none.
    std::vector<std::size_t> _slots;
};

} // namespace Engine
