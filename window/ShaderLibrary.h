#pragma once

#include "engine/media/Material.h"
#include "window/GlProgram.h"
#include "window/TextureCache.h"

#include <glm/glm.hpp>

#include <memory>

namespace Desktop {

// The small GLSL programs that stand for the story's shader names, and the binding of a
// material's named parameters to them. Unknown names draw texture x "_Color".
// Needs a current GL context for its whole life.
class ShaderLibrary {
public:
    enum class Kind {
        SPRITE,        // sprite_plus, sprite_plus_paint, sprite_dissolve, sprite_dissolve_fix
        SPRITE_SIMPLE, // sprite_dissolve_fix_simple: the sprite effects without hue rotation
        VOID,
        DISTORTION_VOID,
        UNLIT_COLOR,
        UNLIT_TEXTURE,
        PROGRESS_RING,
        PANORAMA,
        ROOM,   // a box room showing its panorama by direction from its parent's origin
        SKYBOX, // not drawn: its "_Color" is the clear colour
        TEXTURE // ui and every unknown name
    };

    // What one draw needs besides the material.
    struct DrawInputs {
        glm::mat4 ModelViewProjection{1.0f};
        std::shared_ptr<Engine::Texture> MainTexture; // the sprite's, the text's, or none
        glm::vec4 Tint{1.0f};                         // renderer or UI colour, group alpha in a
        float Fill = 1.0f;                            // UI image fill from the left, [0..1]
        float Time = 0.0f;                            // seconds, for animated effects
        // Maps the quad's corners into the rectangle that bounds what shows of it, whose
        // middle half in x and y (-0.5..0.5) is kept; identity keeps the whole quad.
        glm::mat4 Clip{1.0f};
        // A room's corners in the frame of the viewpoint its panorama was painted from.
        glm::mat4 Frame{1.0f};
    };

    explicit ShaderLibrary(TextureCache& aTextures);

    static Kind KindOf(const Engine::Material* aMaterial);
    // True when the draw may write depth: an opaque kind at full alpha.
    static bool IsOpaque(Kind aKind, const Engine::Material* aMaterial, const glm::vec4& aTint);

    // Makes the program of aKind current with the material's parameters (none: defaults).
    void Bind(Kind aKind, const Engine::Material* aMaterial, const DrawInputs& aInputs);

private:
    void BindSprite(GlProgram& aProgram, const Engine::Material& aMaterial,
                    const DrawInputs& aInputs, bool aHueRotation);
    void BindDistortionVoid(GlProgram& aProgram, const Engine::Material& aMaterial,
                            const DrawInputs& aInputs);
    void BindPanorama(GlProgram& aProgram, const Engine::Material& aMaterial);
    void BindTexture(GlProgram& aProgram, int aUnit, const char* aUniform,
                     const std::shared_ptr<Engine::Texture>& aTexture);

    TextureCache& _textures;
    std::unique_ptr<GlProgram> _sprite;
    std::unique_ptr<GlProgram> _void;
    std::unique_ptr<GlProgram> _distortion;
    std::unique_ptr<GlProgram> _color;
    std::unique_ptr<GlProgram> _texture;
    std::unique_ptr<GlProgram> _ring;
    std::unique_ptr<GlProgram> _panorama;
    std::unique_ptr<GlProgram> _room;
};

} // namespace Desktop
