#include "window/ShaderSources.h"

#include <stdexcept>

namespace Desktop {

namespace {
const char* const kVertex = R"(
uniform mat4 uMvp;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The vertex stage of the texture program also passes where the vertex lies in its clip
// rectangle (see uClip), so that a UI element shows only inside its canvas.
const char* const kClippedVertex = R"(
uniform mat4 uMvp;
uniform mat4 uClip;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
out vec2 vClip;
void main() {
    vUv = aUv;
    vClip = (uClip * vec4(aPosition, 1.0)).xy;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// A room is a box around its viewpoint with the room's panorama painted from there: each
// point of the box takes the panorama's texel in its direction, so walls stand at their
// painted depth. uFrame maps the box's corners into the viewpoint's frame.
const char* const kRoomVertex = R"(
uniform mat4 uMvp;
uniform mat4 uFrame;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
out vec3 vDirection;
void main() {
    vUv = aUv;
    vDirection = (uFrame * vec4(aPosition, 1.0)).xyz;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Shared by the fragment programs: a hash noise for dissolves without a noise texture.
#define FRAGMENT_HEADER                                                                            \
    "in vec2 vUv;\n"                                                                               \
    "out vec4 fragColor;\n"                                                                        \
    "uniform vec4 uTint;\n"                                                                        \
    "uniform vec4 uColor;\n"                                                                       \
    "float hashNoise(vec2 p) { return fract(sin(dot(floor(p * 64.0), vec2(12.9898, 78.233))) *"    \
    " 43758.5453); }\n"

const char* const kSprite = FRAGMENT_HEADER R"(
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

// A void opens from its middle outwards as "_VoidAppear" rises, its rim frayed by the dissolve
// noise and soft, and fades out before the quad's edge: a hole in the room, never a square.
const char* const kVoid = FRAGMENT_HEADER R"(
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
    float r = length(vUv * 2.0 - 1.0);
    float level = r * 0.45 + n * 0.2;
    float shown = smoothstep(level - 0.06, level + 0.06, uVoidAppear) * (1.0 - smoothstep(0.7, 1.0, r));
    float a = uColor.a * uOpacity * shown * texture(uMainTex, vUv).a;
    if (a <= 0.0) discard;
    fragColor = vec4(uColor.rgb, a) * uTint;
}
)";

// Without a picture of its own the void is a dark rift: soft-edged, with a faint violet rim
// that shimmers, rather than the quad's plain square.
const char* const kDistortion = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform int uHasMainTex;
uniform float uStretchY;
uniform float uOpacity;
uniform float uTime;
vec4 rift(vec2 uv) {
    vec2 p = uv * 2.0 - 1.0;
    float r = length(p * vec2(1.4, 1.0));
    float body = 1.0 - smoothstep(0.55, 1.0, r);
    float rim = smoothstep(0.35, 0.8, r) * body;
    float shimmer = 0.6 + 0.4 * sin(uTime * 4.0 + p.y * 14.0);
    return vec4(vec3(0.02, 0.0, 0.05) + vec3(0.45, 0.25, 0.75) * rim * shimmer, body);
}
void main() {
    vec2 uv = vUv;
    uv.y = (uv.y - 0.5) / max(uStretchY, 0.001) + 0.5;
    uv.x += 0.01 * sin(uTime * 3.0 + uv.y * 20.0);
    if (uv.y < 0.0 || uv.y > 1.0) discard;
    vec4 t = uHasMainTex == 1 ? texture(uMainTex, uv) : rift(uv);
    fragColor = vec4(mix(t.rgb, uColor.rgb, uColor.a), t.a * uOpacity) * uTint;
}
)";

const char* const kColor = FRAGMENT_HEADER R"(
void main() {
    fragColor = uColor * uTint;
}
)";

// Clear texels are discarded, so that an opaque texture with holes (a room's window) leaves
// the depth behind it free for what shows through.
const char* const kTexture = FRAGMENT_HEADER R"(
in vec2 vClip;
uniform sampler2D uMainTex;
uniform vec4 uMainST;
uniform float uFill;
void main() {
    if (vUv.x > uFill || any(greaterThan(abs(vClip), vec2(0.5001)))) discard;
    vec4 c = texture(uMainTex, vUv * uMainST.xy + uMainST.zw);
    if (c.a <= 0.0) discard;
    fragColor = c * uColor * uTint;
}
)";

// The panorama's u turns with the azimuth as on the sphere mesh (0 behind, 0.5 straight
// ahead), v runs from straight down to straight up. u is read with its seam behind, except
// where that seam passes between neighbouring pixels: there it is read with its seam straight
// ahead, so the texture's level of detail stays right across the seam. Every pixel of a 2 x 2
// block makes the same choice, which keeps the lookup's own derivatives smooth.
const char* const kRoom = FRAGMENT_HEADER R"(
in vec3 vDirection;
uniform sampler2D uMainTex;
void main() {
    vec3 d = normalize(vDirection);
    float seamAhead = atan(-d.x, -d.z) / 6.2831853;
    float seamBehind = fract(seamAhead);
    float u = fwidth(seamBehind) < 0.25 ? seamBehind : seamAhead;
    float v = 1.0 - acos(clamp(d.y, -1.0, 1.0)) / 3.14159265;
    vec4 c = texture(uMainTex, vec2(u, v));
    if (c.a <= 0.0) discard;
    fragColor = c * uColor * uTint;
}
)";

// The ring's edges fade over a pixel, so that it stays smooth however small it is drawn.
const char* const kRing = FRAGMENT_HEADER R"(
uniform float uProgress;
uniform float uOpacity;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float pixel = max(fwidth(r), 1e-4);
    float band = clamp((1.0 - r) / pixel + 0.5, 0.0, 1.0) * clamp((r - 0.7) / pixel + 0.5, 0.0, 1.0);
    float a = atan(p.x, p.y);
    float f = (a < 0.0 ? a + 6.2831853 : a) / 6.2831853;
    float filled = clamp((uProgress - f) * 6.2831853 * r / pixel + 0.5, 0.0, 1.0);
    float alpha = uColor.a * uOpacity * band * filled;
    if (alpha <= 0.0) discard;
    fragColor = vec4(uColor.rgb, alpha) * uTint;
}
)";

// u is the azimuth / 2 pi and v runs from the bottom, as the overlay hit test reads them.
// The sign of an overlay's y scale only says which way the platform's textures run, so the
// overlay lands where the hit test finds it on every platform. Overlays repeat round the
// sphere by the textures' wrap mode rather than by fract(): the derivatives stay smooth across
// the seam with a plain lookup, which a software renderer samples far faster than textureGrad.
const char* const kPanorama = FRAGMENT_HEADER R"(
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
    vec4 o = texture(tex, uv) * tint;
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

// One eye's half of the screen through its lens: each pixel lies at a tangent from the lens's
// axis (uTangentScale, uTangentOffset), the lens shows it to the eye at that tangent times
// 1 + k1 r^2 + k2 r^4 (uDistortion), and the eye's picture, drawn for the tangents uFrustum
// (left, right, bottom, top), gives its colour there; black outside the picture. With both
// coefficients 0 the pass copies.
const char* const kLens = FRAGMENT_HEADER R"(
uniform sampler2D uMainTex;
uniform vec2 uTangentScale;
uniform vec2 uTangentOffset;
uniform vec2 uDistortion;
uniform vec4 uFrustum;
void main() {
    vec2 t = vUv * uTangentScale + uTangentOffset;
    float r2 = dot(t, t);
    vec2 seen = t * (1.0 + uDistortion.x * r2 + uDistortion.y * r2 * r2);
    vec2 uv = (seen - uFrustum.xz) / (uFrustum.yw - uFrustum.xz);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        fragColor = vec4(texture(uMainTex, uv).rgb, 1.0);
    }
}
)";
} // namespace

const std::vector<ShaderSources::Program>& ShaderSources::All() {
    static const std::vector<Program> kPrograms{{"sprite", kVertex, kSprite},
                                                {"void", kVertex, kVoid},
                                                {"distortion_void", kVertex, kDistortion},
                                                {"unlit_color", kVertex, kColor},
                                                {"texture", kClippedVertex, kTexture},
                                                {"progress_ring", kVertex, kRing},
                                                {"room", kRoomVertex, kRoom},
                                                {"panorama", kVertex, kPanorama},
                                                {"lens", kVertex, kLens}};
    return kPrograms;
}

const ShaderSources::Program& ShaderSources::Get(const std::string& aName) {
    for (const Program& program : All()) {
        if (program.Name == aName) {
            return program;
        }
    }
    throw std::out_of_range("no shader program \"" + aName + "\"");
}

std::string ShaderSources::Preamble(Dialect aDialect) {
    return aDialect == Dialect::ES
               ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               : "#version 330 core\n";
}

} // namespace Desktop
