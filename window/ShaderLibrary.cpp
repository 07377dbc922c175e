/*
 * Maps a material's shader name to a kind, and a kind to a GL program with its uniforms and
 * textures. KindOf and IsOpaque decide how an item is sorted before drawing; Bind then makes the
 * program current, sets what that kind needs and finishes with the uniforms common to all kinds.
 * Texture units are assigned by hand in each branch, starting with 0 for the main picture. Bind
 * leaves its program and textures current, so the mesh has to be drawn before the next Bind.
 */
#include "window/ShaderLibrary.h"

#include "window/ShaderSources.h"

#include <cmath>
#include <map>

namespace Desktop {

namespace {
using Kind = ShaderLibrary::Kind;

// Tests for presence rather than for zero, so an opacity deliberately set to 0 stays 0 and only a
// missing one takes the default.
float FloatOr(const Engine::Material& aMaterial, const char* aName, float aDefault) {
    return aMaterial.HasProperty(aName) ? aMaterial.GetFloat(aName) : aDefault;
}

glm::vec4 VectorOr(const Engine::Material& aMaterial, const char* aName,
                   const glm::vec4& aDefault) {
    return aMaterial.HasProperty(aName) ? aMaterial.GetVector(aName) : aDefault;
}

const glm::vec4 kIdentityST{1.0f, 1.0f, 0.0f, 0.0f};

const Engine::Material& OrDefault(const Engine::Material* aMaterial) {
    // A single static instance, so the returned reference stays valid after the call. Without a
    // material, lookups with a default then give that default, such as white for _Color.
    static const Engine::Material kEmpty;
    return aMaterial ? *aMaterial : kEmpty;
}
} // namespace

// Every program is compiled here, so a GL context must already be current, and a shader that does
// not compile throws during construction instead of at its first draw.
ShaderLibrary::ShaderLibrary(TextureCache& aTextures)
    : _textures(aTextures), _sprite(std::make_unique<GlProgram>(ShaderSources::Get("sprite"))),
      _void(std::make_unique<GlProgram>(ShaderSources::Get("void"))),
      _distortion(std::make_unique<GlProgram>(ShaderSources::Get("distortion_void"))),
      _color(std::make_unique<GlProgram>(ShaderSources::Get("unlit_color"))),
      _texture(std::make_unique<GlProgram>(ShaderSources::Get("texture"))),
      _ring(std::make_unique<GlProgram>(ShaderSources::Get("progress_ring"))),
      _panorama(std::make_unique<GlProgram>(ShaderSources::Get("panorama"))),
      _room(std::make_unique<GlProgram>(ShaderSources::Get("room"))) {}

ShaderLibrary::Kind ShaderLibrary::KindOf(const Engine::Material* aMaterial) {
    // Several names may share a kind. SPRITE and SPRITE_SIMPLE use the same program and differ
    // only in whether the hue rotates.
    static const std::map<std::string, Kind, std::less<>> kKinds{
        {"sprite_plus", Kind::SPRITE},
        {"sprite_plus_paint", Kind::SPRITE},
        {"sprite_dissolve", Kind::SPRITE},
        {"sprite_dissolve_fix", Kind::SPRITE},
        {"sprite_dissolve_fix_simple", Kind::SPRITE_SIMPLE},
        {"void", Kind::VOID},
        {"distortion_void", Kind::DISTORTION_VOID},
        {"unlit_color", Kind::UNLIT_COLOR},
        {"unlit_texture", Kind::UNLIT_TEXTURE},
        {"progress_ring", Kind::PROGRESS_RING},
        {"panorama", Kind::PANORAMA},
        {"room", Kind::ROOM},
        {"skybox", Kind::SKYBOX},
        {"ui", Kind::TEXTURE}};
    if (!aMaterial) {
        return Kind::TEXTURE;
    }
    auto found = kKinds.find(aMaterial->Shader);
    // An unknown shader name is no error: it is drawn as a plain texture.
    return found == kKinds.end() ? Kind::TEXTURE : found->second;
}

bool ShaderLibrary::IsOpaque(Kind aKind, const Engine::Material* aMaterial,
                             const glm::vec4& aTint) {
    const Engine::Material& material = OrDefault(aMaterial);
    // The two alphas multiply: a tint of 1 with a _Color alpha of 0.5 gives 0.5, so the item is
    // blended. Alpha inside the texture is not looked at.
    float alpha = aTint.a * VectorOr(material, "_Color", glm::vec4(1.0f)).a;
    // Kinds missing here, such as TEXTURE and VOID, are blended even at full alpha.
    bool opaqueKind = aKind == Kind::PANORAMA || aKind == Kind::ROOM ||
                      aKind == Kind::UNLIT_COLOR || aKind == Kind::UNLIT_TEXTURE;
    return opaqueKind && alpha >= 0.999f;
}

void ShaderLibrary::BindTexture(GlProgram& aProgram, int aUnit, const char* aUniform,
                                const std::shared_ptr<Engine::Texture>& aTexture) {
    // The unit must be active before the bind, which acts on the active unit. The sampler uniform
    // takes the plain unit number, not the GL_TEXTURE0 constant or the texture's id.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + aUnit));
    glBindTexture(GL_TEXTURE_2D, _textures.Get(aTexture));
    aProgram.Set(aUniform, aUnit);
}

void ShaderLibrary::Bind(Kind aKind, const Engine::Material* aMaterial, const DrawInputs& aInputs) {
    const Engine::Material& material = OrDefault(aMaterial);
    // The last two cases keep this program, while the others replace it. Each case calls Use
    // before its first Set, since glUniform calls reach only the program in use.
    GlProgram* program = _texture.get();
    switch (aKind) {
    case Kind::SPRITE:
    case Kind::SPRITE_SIMPLE:
        program = _sprite.get();
        program->Use();
        BindSprite(*program, material, aInputs, aKind == Kind::SPRITE);
        break;
    case Kind::VOID:
        program = _void.get();
        program->Use();
        BindTexture(*program, 0, "uMainTex", aInputs.MainTexture);
        BindTexture(*program, 1, "uDissolveTex", material.GetTexture("_DissolveTexture"));
        // The flag tells the shader whether a dissolve picture exists, as the sampler alone
        // cannot.
        program->Set("uHasDissolve", material.GetTexture("_DissolveTexture") ? 1 : 0);
        program->Set("uDissolveST", VectorOr(material, "_DissolveTexture_ST", kIdentityST));
        program->Set("uVoidAppear", material.GetFloat("_VoidAppear"));
        program->Set("uOpacity", FloatOr(material, "_Opacity", 1.0f));
        break;
    case Kind::DISTORTION_VOID:
        program = _distortion.get();
        program->Use();
        BindDistortionVoid(*program, material, aInputs);
        break;
    case Kind::UNLIT_COLOR:
    case Kind::SKYBOX:
        program = _color.get();
        program->Use();
        break;
    case Kind::PROGRESS_RING:
        program = _ring.get();
        program->Use();
        program->Set("uProgress", material.GetFloat("_Progress"));
        program->Set("uOpacity", FloatOr(material, "_Opacity", 1.0f));
        break;
    case Kind::PANORAMA:
        program = _panorama.get();
        program->Use();
        BindPanorama(*program, material);
        break;
    case Kind::ROOM:
        program = _room.get();
        program->Use();
        // Only the material's own texture counts here; a picture supplied by the draw item is not
        // consulted.
        BindTexture(*program, 0, "uMainTex", material.MainTexture());
        program->Set("uFrame", aInputs.Frame);
        break;
    case Kind::UNLIT_TEXTURE:
    case Kind::TEXTURE:
        program->Use();
        // The material's texture wins over the item's. UI text has no material, so its rendered
        // label is used.
        BindTexture(*program, 0, "uMainTex",
                    material.MainTexture() ? material.MainTexture() : aInputs.MainTexture);
        program->Set("uMainST", VectorOr(material, "_MainTex_ST", kIdentityST));
        program->Set("uFill", aInputs.Fill);
        program->Set("uClip", aInputs.Clip);
        break;
    }
    // Set after the switch because program now points at the one in use, whichever case ran.
    program->Set("uMvp", aInputs.ModelViewProjection);
    program->Set("uTint", aInputs.Tint);
    program->Set("uColor", VectorOr(material, "_Color", glm::vec4(1.0f)));
}

void ShaderLibrary::BindSprite(GlProgram& aProgram, const Engine::Material& aMaterial,
                               const DrawInputs& aInputs, bool aHueRotation) {
    auto base = aMaterial.GetTexture("_BaseLayer");
    BindTexture(aProgram, 0, "uMainTex", base ? base : aInputs.MainTexture);
    auto dissolve = aMaterial.GetTexture("_DissolveTexture");
    BindTexture(aProgram, 1, "uDissolveTex", dissolve);
    aProgram.Set("uHasDissolve", dissolve ? 1 : 0);
    auto paint = aMaterial.GetTexture("_PaintTex");
    // _PaintLayer is only a fallback: when both are set, _PaintTex is used.
    if (!paint) {
        paint = aMaterial.GetTexture("_PaintLayer");
    }
    BindTexture(aProgram, 2, "uPaintTex", paint);
    aProgram.Set("uHasPaint", paint ? 1 : 0);
    auto mask = aMaterial.GetTexture("_PaintAppearMask");
    BindTexture(aProgram, 3, "uPaintMask", mask);
    aProgram.Set("uHasPaintMask", mask ? 1 : 0);
    aProgram.Set("uAppear", glm::vec2(FloatOr(aMaterial, "_AppearX", 1.0f),
                                      FloatOr(aMaterial, "_AppearY", 1.0f)));
    aProgram.Set("uAppearDissolved", FloatOr(aMaterial, "_AppearDissolved", 1.0f));
    aProgram.Set("uReversed", aMaterial.GetFloat("_Reversed"));
    aProgram.Set("uInversed", aMaterial.GetFloat("_Inversed"));
    aProgram.Set("uPaintAppear", aMaterial.GetFloat("_PaintAppear"));
    aProgram.Set("uPaintMaskST", VectorOr(aMaterial, "_PaintAppearMask_ST", kIdentityST));
    aProgram.Set("uDissolveST", VectorOr(aMaterial, "_DissolveTexture_ST", kIdentityST));
    // The hue swings within the range around the paint's own colours, at the speed in cycles
    // per second; a range of 0 leaves the colours as they are.
    float range = aHueRotation ? aMaterial.GetFloat("_HueRotationRange") : 0.0f;
    float speed = aMaterial.GetFloat("_HueRotationSpeed");
    // The range is in turns and the result in radians. With range 0.1 and speed 0.5 the hue swings
    // by 0.628 either way every 2 seconds, reaching the first peak at 0.5 s.
    aProgram.Set("uHueAngle", range * 6.2831853f * std::sin(aInputs.Time * speed * 6.2831853f));
}

void ShaderLibrary::BindDistortionVoid(GlProgram& aProgram, const Engine::Material& aMaterial,
                                       const DrawInputs& aInputs) {
    const auto& picture = aMaterial.MainTexture() ? aMaterial.MainTexture() : aInputs.MainTexture;
    BindTexture(aProgram, 0, "uMainTex", picture);
    // Without a texture from either the material or the item, the flag is 0 and the draw still
    // goes ahead.
    aProgram.Set("uHasMainTex", picture ? 1 : 0);
    aProgram.Set("uStretchY", FloatOr(aMaterial, "_StretchY", 1.0f));
    aProgram.Set("uOpacity", FloatOr(aMaterial, "_Opacity", 1.0f));
    aProgram.Set("uTime", aInputs.Time);
}

void ShaderLibrary::BindPanorama(GlProgram& aProgram, const Engine::Material& aMaterial) {
    BindTexture(aProgram, 0, "uMainTex", aMaterial.MainTexture());
    static const char* const kSlots[3] = {"_PrimaryOverlay", "_SecondaryOverlay",
                                          "_TertiaryOverlay"};
    static const char* const kTextures[3] = {"uOverlay0", "uOverlay1", "uOverlay2"};
    // GL names each element of a uniform array with its index, so the names are spelled out. These
    // arrays and the loop's limit must keep the same length.
    static const char* const kHas[3] = {"uHasOverlay[0]", "uHasOverlay[1]", "uHasOverlay[2]"};
    static const char* const kST[3] = {"uOverlayST[0]", "uOverlayST[1]", "uOverlayST[2]"};
    static const char* const kTints[3] = {"uOverlayTint[0]", "uOverlayTint[1]", "uOverlayTint[2]"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = kSlots[slot];
        auto overlay = aMaterial.GetTexture(name);
        // Unit 0 holds the panorama itself, so slots 0 to 2 use units 1 to 3.
        BindTexture(aProgram, 1 + slot, kTextures[slot], overlay);
        aProgram.Set(kHas[slot], overlay ? 1 : 0);
        // Property names are built from the slot's name: slot 1 reads _SecondaryOverlay,
        // _SecondaryOverlay_ST and _SecondaryOverlayTint, the last without an underscore before
        // Tint.
        aProgram.Set(kST[slot], VectorOr(aMaterial, (name + "_ST").c_str(), kIdentityST));
        aProgram.Set(kTints[slot], VectorOr(aMaterial, (name + "Tint").c_str(), glm::vec4(1.0f)));
    }
}

} // namespace Desktop
