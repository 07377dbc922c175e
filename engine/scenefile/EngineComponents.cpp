// Scene registration of the engine's data-only components, which have no source of their own.
#include "engine/scenefile/EngineComponents.h"

#include "engine/core/Collider.h"
#include "engine/core/Easing.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Canvas.h"
#include "engine/media/CanvasGroup.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/media/Image.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/RectTransform.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Text.h"

namespace Engine {

namespace {
// Scene files may name an easing or give its number.
const bool kEaseNames = RegisterEnum<Ease>({
    {"UNSET", Ease::UNSET},
    {"LINEAR", Ease::LINEAR},
    {"SINE_IN", Ease::SINE_IN},
    {"SINE_OUT", Ease::SINE_OUT},
    {"SINE_IN_OUT", Ease::SINE_IN_OUT},
    {"QUAD_IN", Ease::QUAD_IN},
    {"QUAD_OUT", Ease::QUAD_OUT},
    {"QUAD_IN_OUT", Ease::QUAD_IN_OUT},
    {"CUBIC_IN", Ease::CUBIC_IN},
    {"CUBIC_OUT", Ease::CUBIC_OUT},
    {"CUBIC_IN_OUT", Ease::CUBIC_IN_OUT},
    {"QUART_IN", Ease::QUART_IN},
    {"QUART_OUT", Ease::QUART_OUT},
    {"QUART_IN_OUT", Ease::QUART_IN_OUT},
    {"QUINT_IN", Ease::QUINT_IN},
    {"QUINT_OUT", Ease::QUINT_OUT},
    {"QUINT_IN_OUT", Ease::QUINT_IN_OUT},
    {"EXPO_IN", Ease::EXPO_IN},
    {"EXPO_OUT", Ease::EXPO_OUT},
    {"EXPO_IN_OUT", Ease::EXPO_IN_OUT},
    {"CIRC_IN", Ease::CIRC_IN},
    {"CIRC_OUT", Ease::CIRC_OUT},
    {"CIRC_IN_OUT", Ease::CIRC_IN_OUT},
    {"ELASTIC_IN", Ease::ELASTIC_IN},
    {"ELASTIC_OUT", Ease::ELASTIC_OUT},
    {"ELASTIC_IN_OUT", Ease::ELASTIC_IN_OUT},
    {"BACK_IN", Ease::BACK_IN},
    {"BACK_OUT", Ease::BACK_OUT},
    {"BACK_IN_OUT", Ease::BACK_IN_OUT},
    {"BOUNCE_IN", Ease::BOUNCE_IN},
    {"BOUNCE_OUT", Ease::BOUNCE_OUT},
    {"BOUNCE_IN_OUT", Ease::BOUNCE_IN_OUT},
    {"FLASH", Ease::FLASH},
    {"IN_FLASH", Ease::IN_FLASH},
    {"OUT_FLASH", Ease::OUT_FLASH},
    {"IN_OUT_FLASH", Ease::IN_OUT_FLASH},
});

const bool kMeshShapes = RegisterEnum<MeshShape>(
    {{"QUAD", MeshShape::QUAD}, {"SPHERE", MeshShape::SPHERE}, {"BOX", MeshShape::BOX}});

const bool kTransform = ComponentRegistry::Register<Transform>("Transform");
const bool kRectTransform = ComponentRegistry::Register<RectTransform>("RectTransform")
                                .Field("SizeDelta", &RectTransform::SizeDelta);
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
const bool kCanvas =
    ComponentRegistry::Register<Canvas>("Canvas").Field("Enabled", &Canvas::Enabled);
const bool kCanvasGroup = ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
                              .Field("Alpha", &CanvasGroup::Alpha)
                              .Field("Interactable", &CanvasGroup::Interactable)
                              .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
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
const bool kBox = ComponentRegistry::Register<BoxCollider>("BoxCollider")
                      .Field("Enabled", &BoxCollider::Enabled)
                      .Field("Center", &BoxCollider::Center)
                      .Field("Size", &BoxCollider::Size);
const bool kSphere = ComponentRegistry::Register<SphereCollider>("SphereCollider")
                         .Field("Enabled", &SphereCollider::Enabled)
                         .Field("Center", &SphereCollider::Center)
                         .Field("Radius", &SphereCollider::Radius);
const bool kAudioSource = ComponentRegistry::Register<AudioSource>("AudioSource")
                              .Field("Clip", &AudioSource::Clip)
                              .Field("Volume", &AudioSource::Volume)
                              .Field("Loop", &AudioSource::Loop)
                              .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
                              .Field("SpatialBlend", &AudioSource::SpatialBlend)
                              .Field("MinDistance", &AudioSource::MinDistance)
                              .Field("Enabled", &AudioSource::Enabled);
} // namespace

} // namespace Engine

void RegisterEngineComponents() {}
