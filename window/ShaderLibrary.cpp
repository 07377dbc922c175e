#include "window/ShaderLibrary.h"

#include <cmath>
#include <map>

namespace Desktop {

namespace {
using Kind = ShaderLibrary::Kind;

const char* kVertex = R"(#version 330 core
uniform mat4 uMvp;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Shared by the fragment programs: a hash noise for dissolves without a noise texture.
#define FRAGMENT_HEADER                                                                            \
    "#version 330 core\n"                                                                          \
    "in vec2 vUv;\n"                                                                               \
    "out vec4 fragColor;\n"                                                                        \
    "uniform vec4 uTint;\n"                                                                        \
    "uniform vec4 uColor;\n"                                                                       \
    "float hashNoise(vec2 p) { return fract(sin(dot(floor(p * 64.0), vec2(12.9898, 78.233))) *"    \
    " 43758.5453); }\n"

const char* kSprite = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform sampler2D uDissolveTex;
uniform sampler2D uPaintTex;
uniform sampler2D uPaintMask;
uniform int uHasDissolve;
uniform int uHasPaint;
uniform int uHasPaintMask;
uniform vec2 uAppear;
uniform float uAppearDissolved;
uniform float uReversed;
uniform float uInversed;
uniform float uPaintAppear;
uniform vec4 uPaintMaskST;
uniform vec4 uDissolveST;
uniform float uHueAngle;

vec3 hueRotate(vec3 c, float a) {
    const vec3 k = vec3(0.57735);
    float ca = cos(a);
    return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);
}

void main() {
    vec2 reveal = uReversed > 0.5 ? 1.0 - vUv : vUv;
    if (reveal.x > uAppear.x || reveal.y > uAppear.y) discard;
    if (uAppearDissolved < 1.0) {
        float n = uHasDissolve == 1
            ? texture(uDissolveTex, vUv * uDissolveST.xy + uDissolveST.zw).r : hashNoise(vUv);
        if (n >= uAppearDissolved) discard;
    }
    vec4 base = texture(uMainTex, vUv);
    if (uHasPaint == 1 && uPaintAppear > 0.0) {
        float mask = uHasPaintMask == 1
            ? texture(uPaintMask, vUv * uPaintMaskST.xy + uPaintMaskST.zw).r : 0.5;
        float shown = uPaintAppear >= 1.0 ? 1.0
            : smoothstep(mask - 0.05, mask + 0.05, uPaintAppear);
        vec4 paint = texture(uPaintTex, vUv);
        paint.rgb = clamp(hueRotate(paint.rgb, uHueAngle), 0.0, 1.0);
        float k = paint.a * shown;
        base = vec4(mix(base.rgb, paint.rgb, k), base.a + k * (1.0 - base.a));
    }
    vec4 c = base * uColor * uTint;
    if (uInversed > 0.5) c.rgb = 1.0 - c.rgb;
    fragColor = c;
}
)";

const char* kVoid = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform sampler2D uDissolveTex;
uniform int uHasDissolve;
uniform vec4 uDissolveST;
uniform float uVoidAppear;
uniform float uOpacity;
void main() {
    if (uVoidAppear <= 0.0) discard;
    float n = uHasDissolve == 1
        ? texture(uDissolveTex, vUv * uDissolveST.xy + uDissolveST.zw).r : hashNoise(vUv);
    float shown = uVoidAppear >= 1.0 ? 1.0 : smoothstep(n - 0.04, n + 0.04, uVoidAppear);
    float a = uColor.a * uOpacity * shown * texture(uMainTex, vUv).a;
    fragColor = vec4(uColor.rgb, a) * uTint;
}
)";

const char* kDistortion = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform float uStretchY;
uniform float uOpacity;
uniform float uTime;
void main() {
    vec2 uv = vUv;
    uv.y = (uv.y - 0.5) / max(uStretchY, 0.001) + 0.5;
    uv.x += 0.01 * sin(uTime * 3.0 + uv.y * 20.0);
    if (uv.y < 0.0 || uv.y > 1.0) discard;
    vec4 t = texture(uMainTex, uv);
    fragColor = vec4(mix(t.rgb, uColor.rgb, uColor.a), t.a * uOpacity) * uTint;
}
)";

const char* kColor = FRAGMENT_HEADER R"(
void main() {
    fragColor = uColor * uTint;
}
)";

const char* kTexture = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform vec4 uMainST;
uniform float uFill;
void main() {
    if (vUv.x > uFill) discard;
    fragColor = texture(uMainTex, vUv * uMainST.xy + uMainST.zw) * uColor * uTint;
}
)";

const char* kRing = FRAGMENT_HEADER R"(
uniform float uProgress;
uniform float uOpacity;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    if (r > 1.0 || r < 0.7) discard;
    float a = atan(p.x, p.y);
    float f = (a < 0.0 ? a + 6.2831853 : a) / 6.2831853;
    if (f > uProgress) discard;
    fragColor = vec4(uColor.rgb, uColor.a * uOpacity) * uTint;
}
)";

// u is the azimuth / 2 pi and v runs from the bottom, as the overlay hit test reads them.
// The sign of an overlay's y scale only says which way the platform's textures run, so the
// overlay lands where the hit test finds it on every platform.
const char* kPanorama = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform sampler2D uOverlay0;
uniform sampler2D uOverlay1;
uniform sampler2D uOverlay2;
uniform int uHasOverlay[3];
uniform vec4 uOverlayST[3];
uniform vec4 uOverlayTint[3];
vec3 over(vec3 c, sampler2D tex, int has, vec4 st, vec4 tint) {
    if (has == 0) return c;
    vec2 uv = vUv * vec2(st.x, abs(st.y)) + st.zw;
    if (uv.y < 0.0 || uv.y > 1.0) return c;
    vec4 o = textureGrad(tex, vec2(fract(uv.x), uv.y), dFdx(uv), dFdy(uv)) * tint;
    return mix(c, o.rgb, clamp(o.a, 0.0, 1.0));
}
void main() {
    vec4 c = texture(uMainTex, vUv);
    c.rgb = over(c.rgb, uOverlay0, uHasOverlay[0], uOverlayST[0], uOverlayTint[0]);
    c.rgb = over(c.rgb, uOverlay1, uHasOverlay[1], uOverlayST[1], uOverlayTint[1]);
    c.rgb = over(c.rgb, uOverlay2, uHasOverlay[2], uOverlayST[2], uOverlayTint[2]);
    fragColor = c * uColor * uTint;
}
)";

float FloatOr(const Engine::Material& aMaterial, const char* aName, float aDefault) {
    return aMaterial.HasProperty(aName) ? aMaterial.GetFloat(aName) : aDefault;
}

glm::vec4 VectorOr(const Engine::Material& aMaterial, const char* aName,
                   const glm::vec4& aDefault) {
    return aMaterial.HasProperty(aName) ? aMaterial.GetVector(aName) : aDefault;
}

const glm::vec4 kIdentityST{1.0f, 1.0f, 0.0f, 0.0f};

const Engine::Material& OrDefault(const Engine::Material* aMaterial) {
    static const Engine::Material kEmpty;
    return aMaterial ? *aMaterial : kEmpty;
}
} // namespace

ShaderLibrary::ShaderLibrary(TextureCache& aTextures)
    : _textures(aTextures), _sprite(std::make_unique<GlProgram>("sprite", kVertex, kSprite)),
      _void(std::make_unique<GlProgram>("void", kVertex, kVoid)),
      _distortion(std::make_unique<GlProgram>("distortion_void", kVertex, kDistortion)),
      _color(std::make_unique<GlProgram>("unlit_color", kVertex, kColor)),
      _texture(std::make_unique<GlProgram>("texture", kVertex, kTexture)),
      _ring(std::make_unique<GlProgram>("progress_ring", kVertex, kRing)),
      _panorama(std::make_unique<GlProgram>("panorama", kVertex, kPanorama)) {}

ShaderLibrary::Kind ShaderLibrary::KindOf(const Engine::Material* aMaterial) {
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
        {"skybox", Kind::SKYBOX},
        {"ui", Kind::TEXTURE}};
    if (!aMaterial) {
        return Kind::TEXTURE;
    }
    auto found = kKinds.find(aMaterial->Shader);
    return found == kKinds.end() ? Kind::TEXTURE : found->second;
}

bool ShaderLibrary::IsOpaque(Kind aKind, const Engine::Material* aMaterial,
                             const glm::vec4& aTint) {
    const Engine::Material& material = OrDefault(aMaterial);
    float alpha = aTint.a * VectorOr(material, "_Color", glm::vec4(1.0f)).a;
    bool opaqueKind =
        aKind == Kind::PANORAMA || aKind == Kind::UNLIT_COLOR || aKind == Kind::UNLIT_TEXTURE;
    return opaqueKind && alpha >= 0.999f;
}

void ShaderLibrary::BindTexture(GlProgram& aProgram, int aUnit, const char* aUniform,
                                const std::shared_ptr<Engine::Texture>& aTexture) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + aUnit));
    glBindTexture(GL_TEXTURE_2D, _textures.Get(aTexture));
    aProgram.Set(aUniform, aUnit);
}

void ShaderLibrary::Bind(Kind aKind, const Engine::Material* aMaterial, const DrawInputs& aInputs) {
    const Engine::Material& material = OrDefault(aMaterial);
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
        program->Set("uHasDissolve", material.GetTexture("_DissolveTexture") ? 1 : 0);
        program->Set("uDissolveST", VectorOr(material, "_DissolveTexture_ST", kIdentityST));
        program->Set("uVoidAppear", material.GetFloat("_VoidAppear"));
        program->Set("uOpacity", FloatOr(material, "_Opacity", 1.0f));
        break;
    case Kind::DISTORTION_VOID:
        program = _distortion.get();
        program->Use();
        BindTexture(*program, 0, "uMainTex",
                    material.MainTexture() ? material.MainTexture() : aInputs.MainTexture);
        program->Set("uStretchY", FloatOr(material, "_StretchY", 1.0f));
        program->Set("uOpacity", FloatOr(material, "_Opacity", 1.0f));
        program->Set("uTime", aInputs.Time);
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
    case Kind::UNLIT_TEXTURE:
    case Kind::TEXTURE:
        program->Use();
        BindTexture(*program, 0, "uMainTex",
                    material.MainTexture() ? material.MainTexture() : aInputs.MainTexture);
        program->Set("uMainST", VectorOr(material, "_MainTex_ST", kIdentityST));
        program->Set("uFill", aInputs.Fill);
        break;
    }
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
    aProgram.Set("uHueAngle", range * 6.2831853f * std::sin(aInputs.Time * speed * 6.2831853f));
}

void ShaderLibrary::BindPanorama(GlProgram& aProgram, const Engine::Material& aMaterial) {
    BindTexture(aProgram, 0, "uMainTex", aMaterial.MainTexture());
    static const char* const kSlots[3] = {"_PrimaryOverlay", "_SecondaryOverlay",
                                          "_TertiaryOverlay"};
    static const char* const kTextures[3] = {"uOverlay0", "uOverlay1", "uOverlay2"};
    static const char* const kHas[3] = {"uHasOverlay[0]", "uHasOverlay[1]", "uHasOverlay[2]"};
    static const char* const kST[3] = {"uOverlayST[0]", "uOverlayST[1]", "uOverlayST[2]"};
    static const char* const kTints[3] = {"uOverlayTint[0]", "uOverlayTint[1]", "uOverlayTint[2]"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = kSlots[slot];
        auto overlay = aMaterial.GetTexture(name);
        BindTexture(aProgram, 1 + slot, kTextures[slot], overlay);
        aProgram.Set(kHas[slot], overlay ? 1 : 0);
        aProgram.Set(kST[slot], VectorOr(aMaterial, (name + "_ST").c_str(), kIdentityST));
        aProgram.Set(kTints[slot], VectorOr(aMaterial, (name + "Tint").c_str(), glm::vec4(1.0f)));
    }
}

} // namespace Desktop
