#pragma once

#include "effects/Void.h"

// A void that breathes its opacity ("_Opacity", 0.6 to 1 and back over 5 s swings) and drifts
// its dissolve texture ("_DissolveTexture_ST" offset) from its creation on. Ending the voids
// leaves it breathing. Every show starts one more endless opacity tween, which nothing stops.
class VoidAdvanced : public Void {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static inline int SHADER_VAR_OPACITY = 0;             // id of "_Opacity"

    // Replaces the void's creation step; reads the texture's scale and offset and shows.
    void Awake() override;
    // The record is not used and may be none.
    void Show(const VoidAnimationProperties* aProperties) override;
    void Hide() override {}
    // Moves both offset components by 0.01 per scaled second while animating.
    void Update() override;

    float Opacity() const { return _opacity; }
    void SetOpacity(float aOpacity); // also writes "_Opacity"
    const glm::vec4& TextureVector() const { return _textureVector; }
    void SetTextureVector(const glm::vec4& aScaleOffset); // also writes "_DissolveTexture_ST"

private:
    void WriteOpacity(); // "_Opacity" from the field

    float _opacity = 0.0f;
    bool _animate = false;
};
