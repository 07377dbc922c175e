// Scene registration of the engine's data-only components, which have no source of their own.
#include "engine/EngineComponents.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"

namespace Engine {

namespace {
// The constants here exist to run their registrations during static initialisation.
const bool kMeshShapes = RegisterEnum<MeshShape>(
    {{"QUAD", MeshShape::QUAD}, {"SPHERE", MeshShape::SPHERE}, {"BOX", MeshShape::BOX}});

// Registered without fields, so a clone copies nothing and keeps the constructor's values; without
// the entry, Clone would throw.
const bool kTransform = ComponentRegistry::Register<Transform>("Transform");
// There is no Inherits here, so FieldsOf lists SizeDelta alone.
const bool kRectTransform = ComponentRegistry::Register<RectTransform>("RectTransform")
                                .Field("SizeDelta", &RectTransform::SizeDelta);
// The strings are the keys of scene files and need not match the members, as Material and Sprite
// show. A member can be renamed freely, a key only together with the files that use it.
const bool kSpriteRenderer = ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
                                 .Field("Enabled", &SpriteRenderer::Enabled)
                                 .Field("Material", &SpriteRenderer::SharedMaterial)
                                 .Field("Sprite", &SpriteRenderer::SpriteAsset)
                                 .Field("Color", &SpriteRenderer::Color)
                                 .Field("SortingOrder", &SpriteRenderer::SortingOrder);
const bool kMeshRenderer = ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
                               .Field("Enabled", &MeshRenderer::Enabled)
                               .Field("Material", &MeshRenderer::SharedMaterial)
                               .Field("Mesh", &MeshRenderer::Mesh);
const bool kCamera = ComponentRegistry::Register<Camera>("Camera")
                         .Field("Enabled", &Camera::Enabled)
                         .Field("FieldOfView", &Camera::FieldOfView)
                         .Field("NearClip", &Camera::NearClip)
                         .Field("FarClip", &Camera::FarClip);
// The chain ends in a Builder, whose conversion to bool is always true. The Builder can go then,
// as the registry owns the entry.
const bool kCanvas =
    ComponentRegistry::Register<Canvas>("Canvas").Field("Enabled", &Canvas::Enabled);
const bool kCanvasGroup = ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
                              .Field("Alpha", &CanvasGroup::Alpha)
                              .Field("Interactable", &CanvasGroup::Interactable)
                              .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
// Field names belong to one type's entry, so Material here does not clash with SpriteRenderer's.
// Type names are shared by all: a second "Image" would throw.
const bool kImage = ComponentRegistry::Register<Image>("Image")
                        .Field("Enabled", &Image::Enabled)
                        .Field("Sprite", &Image::SpriteAsset)
                        .Field("Color", &Image::Color)
                        .Field("FillAmount", &Image::FillAmount)
                        .Field("Material", &Image::ImageMaterial);
const bool kText = ComponentRegistry::Register<Text>("Text")
                       .Field("Enabled", &Text::Enabled)
                       .Field("Content", &Text::Content)
                       .Field("Color", &Text::Color)
                       .Field("FontSize", &Text::FontSize);
} // namespace

} // namespace Engine

// Declared outside the namespace, where LinkEasingRegistrations is defined; inside Engine it would
// name another function and fail to link.
void LinkAudioSourceRegistrations();
void LinkColliderRegistrations();
void LinkEasingRegistrations();

// LinkEasingRegistrations has an empty body: the reference to it is what counts. It makes the
// linker take that object file from a static library, and its registrations come along. A call to
// this function does the same for the constants above.
void RegisterEngineComponents() {
    LinkAudioSourceRegistrations();
    LinkColliderRegistrations();
    LinkEasingRegistrations();
}
