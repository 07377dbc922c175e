/*
 * Flattens the scene's components into draw items for each view, then sorts them and draws each
 * group under its own GL state. The Collect methods only fill in records; Draw multiplies in the
 * view projection and pairs each record with a shader and a shared mesh. Records hold plain
 * material pointers and live no longer than one Render call. Label textures move between two maps
 * that the frame-ending view swaps, so that view has to be rendered last.
 */
#include "window/SceneRenderer.h"

#include "engine/scenefile/AssetCatalogue.h"
#include "engine/media/Camera.h"
#include "engine/media/Canvas.h"
#include "engine/media/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Text.h"
#include "engine/core/Time.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace Desktop {

namespace {
using Kind = ShaderLibrary::Kind;

// The result may be null when no material is set; KindOf and IsOpaque both accept that.
const Engine::Material* MaterialOf(Engine::Renderer& aRenderer) {
    return aRenderer.HasOwnMaterial() ? &aRenderer.GetMaterial() : aRenderer.SharedMaterial.get();
}

// Sprites of these kinds are skipped when they have no texture. Other kinds are still collected,
// for example PROGRESS_RING, whose branch in Bind reads no texture.
bool NeedsPicture(Kind aKind) {
    return aKind == Kind::SPRITE || aKind == Kind::SPRITE_SIMPLE || aKind == Kind::TEXTURE;
}

// Alpha of the canvas groups above a UI element, or a negative value when the element has no
// enabled canvas above it (or a disabled one).
float UiAlpha(const Engine::GameObject& aElement) {
    // The walk goes on to the root even after a canvas is found, so a disabled canvas further up
    // hides the element too. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    float alpha = 1.0f;
    bool underCanvas = false;
    for (const Engine::Transform* t = &aElement.GetTransform(); t; t = t->Parent()) {
        const Engine::GameObject& object = t->GetGameObject();
        if (const auto* canvas = object.GetComponent<Engine::Canvas>()) {
            if (!canvas->Enabled) {
                return -1.0f;
            }
            underCanvas = true;
        }
        for (const auto* group : object.GetComponents<Engine::CanvasGroup>()) {
            alpha *= group->Alpha;
        }
    }
    return underCanvas ? alpha : -1.0f;
}

glm::vec2 RectSize(const Engine::GameObject& aElement) {
    // The pointer form of dynamic_cast gives null for a plain transform, which then counts as 100
    // by 100 units.
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(&aElement.GetTransform());
    return rect ? rect->SizeDelta : glm::vec2(100.0f);
}

// True for what moves with the head: the camera's object and everything below it.
bool IsHeadLocked(const Engine::Transform& aTransform) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return false;
    }
    return aTransform.IsChildOf(camera->GetTransform());
}

// Left-handed, depth -1 to 1 as perspectiveLH_NO: the view's tangents aEdges (left, right,
// bottom, top) reach the clip space's edges. (GLM's frustumLH_NO shifts the centre the wrong
// way for a left-handed view.)
glm::mat4 OffAxisProjection(const glm::vec4& aEdges, float aNear, float aFar) {
    const float width = aEdges[1] - aEdges[0];
    const float height = aEdges[3] - aEdges[2];
    glm::mat4 projection(0.0f);
    projection[0][0] = 2.0f / width;
    projection[1][1] = 2.0f / height;
    // Shifts the centre after the division by depth. With left -1 and right 0.5 the width is 1.5,
    // the scale 1.333 and this term 0.333, so tangent -1 lands on -1 and tangent 0.5 on 1.
    projection[2][0] = -(aEdges[1] + aEdges[0]) / width;
    projection[2][1] = -(aEdges[3] + aEdges[2]) / height;
    // Together with the -2fn/(f-n) term this maps near to -1 and far to 1. For near 1 and far 3
    // the terms are 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
    projection[2][2] = (aFar + aNear) / (aFar - aNear);
    projection[2][3] = 1.0f;
    projection[3][2] = -2.0f * aFar * aNear / (aFar - aNear);
    return projection;
}

glm::mat4 RectModel(const Engine::GameObject& aElement) {
    glm::vec2 size = RectSize(aElement);
    // The size scales the quad before the element's own transform applies. It stays out of the
    // transform itself, so children do not inherit it.
    return glm::scale(aElement.GetTransform().LocalToWorldMatrix(), glm::vec3(size, 1.0f));
}

// The canvas that an element belongs to: the nearest at or above it.
const Engine::Canvas* NearestCanvas(const Engine::GameObject& aElement) {
    for (const Engine::Transform* t = &aElement.GetTransform(); t; t = t->Parent()) {
        if (const auto* canvas = t->GetGameObject().GetComponent<Engine::Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}
} // namespace

// _textures is declared before _shaders, so it is already constructed when it is passed on here.
SceneRenderer::SceneRenderer(const std::filesystem::path& aFontFile) : _shaders(_textures) {
    // Draw looks meshes up with at(), which throws for a shape that has no entry, so a new
    // MeshShape must be added to this list.
    for (auto shape :
         {Engine::MeshShape::QUAD, Engine::MeshShape::SPHERE, Engine::MeshShape::BOX}) {
        _meshes.emplace(shape, std::make_unique<GlMesh>(shape));
    }
    std::string error;
    if (!_text.LoadFont(aFontFile, error)) {
        Engine::Log::Warning("window: " + error + "; UI text is not drawn");
    }
}

glm::vec4 SceneRenderer::SkyColor() {
    for (auto* mesh : Engine::SceneManager::Current().FindObjectsOfType<Engine::MeshRenderer>()) {
        const Engine::Material* material = MaterialOf(*mesh);
        // The first enabled skybox mesh wins over the catalogue. The material cannot be null
        // inside the branch, because KindOf returns TEXTURE for null.
        if (mesh->Enabled && ShaderLibrary::KindOf(material) == Kind::SKYBOX) {
            return material->Color();
        }
    }
    auto sky = Engine::AssetCatalogue::Current().LoadMaterial("Skybox");
    if (sky && ShaderLibrary::KindOf(sky.get()) == Kind::SKYBOX) {
        return sky->Color();
    }
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

void SceneRenderer::Render(const View& aView) {
    const int width = aView.Viewport.z;
    const int height = aView.Viewport.w;
    glViewport(aView.Viewport.x, aView.Viewport.y, width, height);
    // glClear ignores the viewport but obeys the scissor box. Without it, clearing one eye's
    // rectangle would wipe the other eye's picture in the same framebuffer.
    glScissor(aView.Viewport.x, aView.Viewport.y, width, height);
    glEnable(GL_SCISSOR_TEST);
    glm::vec4 sky = SkyColor();
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    // glClear leaves the depth buffer alone while depth writes are masked off, so they are turned
    // on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    Engine::Camera* camera = Engine::Camera::Main();
    // The clear has already happened, so a view without a camera still shows the sky colour. The
    // size test also keeps the aspect division below away from a zero height.
    if (!camera || width < 1 || height < 1) {
        return;
    }
    const Engine::Transform& head = camera->GetTransform();
    const glm::vec3 eye = head.Position() + head.Right() * aView.EyeOffset;
    // The inverse of the head's pose: move the eye to the origin, then undo the rotation. The
    // conjugate equals the inverse for a unit quaternion, and the camera object's scale plays no
    // part.
    glm::mat4 view =
        glm::mat4_cast(glm::conjugate(head.Rotation())) * glm::translate(glm::mat4(1.0f), -eye);
    glm::mat4 projection{1.0f};
    // A given projection brings its own clip planes; the camera's NearClip and FarClip enter only
    // the other two branches.
    if (aView.Projection) {
        projection = *aView.Projection;
    } else if (aView.Frustum) {
        projection = OffAxisProjection(*aView.Frustum, camera->NearClip, camera->FarClip);
    } else {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        projection = glm::perspectiveLH_NO(glm::radians(camera->FieldOfView), aspect,
                                           camera->NearClip, camera->FarClip);
    }
    glm::mat4 viewProjection = projection * view;

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> blended;
    CollectMeshes(opaque, blended, eye);
    CollectSprites(blended, eye);
    CollectUi(blended, eye);
    // Orders 0 at 2 m, 0 at 5 m and 1 at 9 m are drawn as 5 m, 2 m, 9 m. The sort must be stable:
    // elements of one canvas tie on both keys, and their collection order decides what lies on
    // top.
    std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.SortingOrder != b.SortingOrder ? a.SortingOrder < b.SortingOrder
                                                : a.Distance > b.Distance;
    });

    // Opaque draws nearest first, the panorama that surrounds everything last, without
    // blending, so the depth test spares the pixels behind the walls: fill rate is what a
    // software renderer runs short of.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool aBackdrop = a.Kind == Kind::PANORAMA;
        const bool bBackdrop = b.Kind == Kind::PANORAMA;
        // Walls at 3 m and 1 m with a panorama at 0 m come out as 1 m, 3 m, panorama, whatever the
        // panorama's distance.
        return aBackdrop != bBackdrop ? bBackdrop : a.Distance < b.Distance;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of every triangle are drawn, so a sphere or box can be seen from the inside and a
    // quad from behind.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    Draw(opaque, viewProjection);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the framebuffer collects coverage: 0.5 over an opaque
    // pixel gives 0.5 + 1 * 0.5 = 1. The colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by opaque ones but leave no depth behind, so they cannot cut
    // holes in each other and the sorted order alone decides.
    glDepthMask(GL_FALSE);
    auto headLocked = std::stable_partition(blended.begin(), blended.end(),
                                            [](const DrawItem& a) { return !a.HeadLocked; });
    const std::span<const DrawItem> all(blended);
    const auto world = static_cast<std::size_t>(headLocked - blended.begin());
    Draw(all.first(world), viewProjection);
    glDisable(GL_DEPTH_TEST);
    Draw(all.subspan(world), viewProjection);
    if (!_caption.empty() && _text.HasFont()) {
        std::vector<DrawItem> caption;
        CollectCaption(caption, head);
        Draw(caption, viewProjection);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (aView.EndsFrame) {
        // If the cache holds A and B and this frame used only A, the swap leaves A cached and the
        // clear drops B. A view that does not end the frame skips this, so its labels stay in
        // _labelsUsed for the next view.
        _labels.swap(_labelsUsed);
        _labelsUsed.clear();
        _textures.Collect();
    }
}

SceneRenderer::DrawItem SceneRenderer::MakeItem(Kind aKind, const Engine::Material* aMaterial,
                                                Engine::MeshShape aShape, const glm::mat4& aModel) {
    // Order, distance, head lock and shader inputs keep their defaults until the caller sets them.
    DrawItem item;
    item.Kind = aKind;
    item.Material = aMaterial;
    item.Shape = aShape;
    item.Model = aModel;
    return item;
}

void SceneRenderer::CollectMeshes(std::vector<DrawItem>& aOpaque, std::vector<DrawItem>& aBlended,
                                  const glm::vec3& aEye) {
    const float time = static_cast<float>(Engine::Time::Now());
    for (auto* mesh : Engine::SceneManager::Current().FindObjectsOfType<Engine::MeshRenderer>()) {
        if (!mesh->Enabled) {
            continue;
        }
        const Engine::Material* material = MaterialOf(*mesh);
        Kind kind = ShaderLibrary::KindOf(material);
        // A skybox mesh has no geometry to draw; it only supplies the clear colour through
        // SkyColor.
        if (kind == Kind::SKYBOX) {
            continue;
        }
        const Engine::Transform& transform = mesh->GetTransform();
        DrawItem item = MakeItem(kind, material, mesh->Mesh, transform.LocalToWorldMatrix());
        // Measured to the object's origin, not its nearest surface, so a large mesh sorts by where
        // its origin lies.
        item.Distance = glm::length(transform.Position() - aEye);
        item.HeadLocked = IsHeadLocked(transform);
        item.Inputs.Time = time;
        if (kind == Kind::ROOM) {
            // The room's panorama was painted from its parent's origin.
            const Engine::Transform* viewpoint = transform.Parent();
            // Takes mesh points into the parent's space. A room 3 units along z from its parent
            // gets just that translation, wherever the parent stands in the world.
            item.Inputs.Frame =
                viewpoint ? glm::inverse(viewpoint->LocalToWorldMatrix()) * item.Model : item.Model;
        }
        (ShaderLibrary::IsOpaque(kind, material, item.Inputs.Tint) ? aOpaque : aBlended)
            .push_back(item);
    }
}

// Sprites go to the blended list without an IsOpaque test, so SortingOrder always applies. Meshes
// in that list keep order 0 and sort by distance among sprites of order 0.
void SceneRenderer::CollectSprites(std::vector<DrawItem>& aBlended, const glm::vec3& aEye) {
    const float time = static_cast<float>(Engine::Time::Now());
    for (auto* sprite :
         Engine::SceneManager::Current().FindObjectsOfType<Engine::SpriteRenderer>()) {
        if (!sprite->Enabled) {
            continue;
        }
        const Engine::Material* material = MaterialOf(*sprite);
        Kind kind = ShaderLibrary::KindOf(material);
        auto picture = sprite->SpriteAsset ? sprite->SpriteAsset->SourceTexture : nullptr;
        if (kind == Kind::SKYBOX || (NeedsPicture(kind) && !picture)) {
            continue;
        }
        const Engine::Transform& transform = sprite->GetTransform();
        DrawItem item =
            MakeItem(kind, material, Engine::MeshShape::QUAD, transform.LocalToWorldMatrix());
        item.SortingOrder = sprite->SortingOrder;
        item.Distance = glm::length(transform.Position() - aEye);
        item.HeadLocked = IsHeadLocked(transform);
        item.Inputs.MainTexture = picture;
        item.Inputs.Tint = sprite->Color;
        item.Inputs.Time = time;
        aBlended.push_back(item);
    }
}

void SceneRenderer::CollectUi(std::vector<DrawItem>& aBlended, const glm::vec3& aEye) {
    const Engine::Scene& scene = Engine::SceneManager::Current();
    for (const Engine::GameObject* root : scene.Roots()) {
        root->VisitHierarchy(false, [&](const Engine::GameObject& aObject) {
            auto* image = aObject.GetComponent<Engine::Image>();
            auto* text = aObject.GetComponent<Engine::Text>();
            bool drawsImage = image && image->Enabled;
            bool drawsText = text && text->Enabled && !text->Content.empty() && _text.HasFont();
            // The hierarchy is walked only if there is something to draw. Nothing to draw, no
            // enabled canvas and full transparency all leave by the same test below.
            float alpha = drawsImage || drawsText ? UiAlpha(aObject) : -1.0f;
            if (alpha <= 0.0f) {
                return true;
            }
            // An element shows only inside its canvas's rectangle: a page taller than the
            // phone's screen is cut at the screen's edges.
            const Engine::Canvas* canvas = NearestCanvas(aObject);
            DrawItem placed =
                MakeItem(Kind::TEXTURE, nullptr, Engine::MeshShape::QUAD, RectModel(aObject));
            placed.HeadLocked = IsHeadLocked(aObject.GetTransform());
            if (canvas) {
                // Expresses the element's quad in units of the canvas's rectangle. On a canvas 200
                // high, an element 50 high placed 100 up maps its local y to 0.5 + 0.25 y.
                placed.Inputs.Clip =
                    glm::inverse(RectModel(canvas->GetGameObject())) * placed.Model;
                placed.SortingOrder = canvas->SortingOrder;
                placed.Distance = glm::length(canvas->GetTransform().Position() - aEye);
            }
            // The image goes in before the text with equal sort keys, so an object that has both
            // shows its text on top.
            if (drawsImage) {
                DrawItem item = placed;
                item.Material = image->ImageMaterial.get();
                item.Kind = ShaderLibrary::KindOf(item.Material);
                item.Inputs.MainTexture =
                    image->SpriteAsset ? image->SpriteAsset->SourceTexture : nullptr;
                item.Inputs.Tint = image->Color * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
                item.Inputs.Fill = std::clamp(image->FillAmount, 0.0f, 1.0f);
                item.Inputs.Time = static_cast<float>(Engine::Time::Now());
                aBlended.push_back(item);
            }
            if (drawsText) {
                DrawItem item = placed;
                item.Inputs.MainTexture =
                    TextTexture(text->Content, text->FontSize, RectSize(aObject));
                item.Inputs.Tint = text->Color * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
                aBlended.push_back(item);
            }
            return true;
        });
    }
}

std::shared_ptr<Engine::Texture> SceneRenderer::TextTexture(const std::string& aContent,
                                                            int aFontSize, const glm::vec2& aSize) {
    // Labels are drawn at no fewer than 48 pixels per line and at most 2048 pixels a side.
    constexpr float kMinLinePixels = 48.0f;
    constexpr float kMaxSide = 2048.0f;
    float fontSize = static_cast<float>(std::max(aFontSize, 1));
    glm::vec2 size = glm::max(aSize, glm::vec2(1.0f));
    // Font size 24 gives 2 pixels per unit, so a 300 by 50 box becomes 600 by 100 pixels. The side
    // limit below wins over the line height: a box 4096 wide drops to 0.5.
    float pixelsPerUnit = std::max(1.0f, kMinLinePixels / fontSize);
    pixelsPerUnit = std::min(pixelsPerUnit, kMaxSide / std::max(size.x, size.y));
    int width = std::max(1, static_cast<int>(size.x * pixelsPerUnit));
    int height = std::max(1, static_cast<int>(size.y * pixelsPerUnit));
    // The separators keep the fields apart, as content "1" with size 12 would otherwise read like
    // "11" with size 2. Colour is left out because it is applied as a tint, so labels that differ
    // only in colour share a texture.
    std::string key = aContent + '\x1f' + std::to_string(aFontSize) + '\x1f' +
                      std::to_string(width) + 'x' + std::to_string(height);
    auto used = _labelsUsed.find(key);
    if (used != _labelsUsed.end()) {
        return used->second;
    }
    // A label from the previous frame is reused and entered in _labelsUsed, which carries it over
    // the next swap. Text is rasterized only when neither map has it.
    auto found = _labels.find(key);
    auto texture = found != _labels.end()
                       ? found->second
                       : _text.Render(aContent, fontSize * pixelsPerUnit, width, height);
    _labelsUsed.emplace(key, texture);
    return texture;
}

void SceneRenderer::CollectCaption(std::vector<DrawItem>& aItems, const Engine::Transform& aHead) {
    constexpr float kLinePixels = 64.0f;
    constexpr float kPadding = 0.35f; // of a line, around the text
    const auto lines = static_cast<float>(1 + std::count(_caption.begin(), _caption.end(), '\n'));
    // If the x-height is half a line, 1.8 degrees of x-height need lines of 3.6 degrees, which is
    // about 0.126 m at 2 m.
    const float lineDegrees = kCaptionXHeightDegrees / _text.XHeightPerLine();
    const float boxLines = lines + 2.0f * kPadding;
    // A pixel to spare, so that the rasterizer never wraps a line of its own.
    const float boxColumns =
        (_text.Width(_caption, kLinePixels) + 1.0f) / kLinePixels + 2.0f * kPadding;
    const float metresPerLine = kCaptionDistance * std::tan(glm::radians(lineDegrees));
    const glm::vec2 size = metresPerLine * glm::vec2(boxColumns, boxLines);
    // The top edge is fixed, about 0.32 m below the axis, and the box hangs from it, so a second
    // line extends it downwards.
    const float top = -kCaptionDistance * std::tan(glm::radians(kCaptionTopDegrees));
    const glm::mat4 model =
        glm::translate(glm::mat4(1.0f), aHead.Position()) * glm::mat4_cast(aHead.Rotation()) *
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, top - size.y / 2, kCaptionDistance)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(size, 1.0f));
    // Box and words share one model and the depth test is off, so the order in the list is what
    // puts the words on top.
    DrawItem box = MakeItem(Kind::TEXTURE, nullptr, Engine::MeshShape::QUAD, model);
    box.Inputs.Tint = glm::vec4(0.05f, 0.05f, 0.05f, 0.7f);
    aItems.push_back(box);
    DrawItem words = MakeItem(Kind::TEXTURE, nullptr, Engine::MeshShape::QUAD, model);
    // The same proportions as the box in metres, so the letters are not stretched.
    const glm::vec2 pixels = kLinePixels * glm::vec2(boxColumns, boxLines);
    words.Inputs.MainTexture = TextTexture(_caption, static_cast<int>(kLinePixels), pixels);
    words.Inputs.Tint = glm::vec4(0.95f, 0.95f, 0.9f, 1.0f);
    aItems.push_back(words);
}

void SceneRenderer::Draw(std::span<const DrawItem> aItems, const glm::mat4& aViewProjection) {
    for (const DrawItem& item : aItems) {
        // The items are const and carry no view projection, so each gets a copy of its inputs to
        // complete.
        ShaderLibrary::DrawInputs inputs = item.Inputs;
        inputs.ModelViewProjection = aViewProjection * item.Model;
        _shaders.Bind(item.Kind, item.Material, inputs);
        _meshes.at(item.Shape)->Draw();
    }
}

} // namespace Desktop
