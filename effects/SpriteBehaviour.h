#pragma once

#include "engine/core/Component.h"
#include "engine/core/Easing.h"
#include "engine/media/Material.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"

#include <glm/glm.hpp>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioSource;
class Canvas;
class MeshRenderer;
class SpriteRenderer;
class Transform;
} // namespace Engine

struct SellAction;

namespace Korvel::View {
enum class SpriteAppearAnimationTypeEnum {
    APPEAR_HORIZONTAL_LEFT_TO_RIGHT = 0,
    APPEAR_HORIZONTAL_RIGHT_TO_LEFT = 1,
    APPEAR_VERTICAL_BOTTOM_TO_TOP = 2,
    APPEAR_VERTICAL_TOP_TO_BOTTOM = 3,
    FADE = 4,
    DISSOLVE = 5,
};
}

enum class HueCycleMode { NONE = 0, CYCLE_ON_GAZE = 1, CYCLE_CONTINUOUS = 2 };

// One effect sprite of the panorama: visible in the story states of ShowStates, shown and
// hidden through its own material (a wipe, a fade or a dissolve), with an optional paint layer
// revealed through a drifting mask, a hue rotation of that paint, and inverted colours while
// the room light is off. Sits next to the object's sprite renderer.
//
// Listens to STATE_CHANGE, SET_LIGHT_STATE, SELL, SHOW_PAINT, HIDE_PAINT, HIDE_ELEMENT and
// SHOW_ELEMENT. The per-frame step (the mask scroll) runs only from a show step to the end of
// the next hide.
//
// A SELL naming the gaze button on the sprite's object hides it at once over the sale's
// DisappearDuration, and every sprite below it over its own HideDuration; pending delayed
// steps of all of them are dropped. The sold sprite follows no state change any more and its
// last request is set to hidden, so SHOW_ELEMENT with its Id shows it again. The sprites below
// keep their last request: one that was shown comes back after a state outside its ShowStates
// followed by one inside.
class SpriteBehaviour : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    using AnimationTypeEnum = Korvel::View::SpriteAppearAnimationTypeEnum;

    std::vector<std::string> ShowStates; // story states in which the sprite is visible
    bool Animated = true;                // false: show and hide switch at once
    AnimationTypeEnum AnimationType = AnimationTypeEnum::APPEAR_HORIZONTAL_LEFT_TO_RIGHT;
    std::shared_ptr<Engine::Texture> DissolveTexture; // noise of the DISSOLVE effect
    float ShowDelay = 0.0f;                           // seconds from a show request to the show
    float HideDelay = 0.0f;                           // seconds from a hide request to the hide
    float ShowDuration = 0.5f;                        // seconds
    float HideDuration = 0.5f;                        // seconds
    Engine::Ease ShowEase = Engine::Ease::LINEAR;
    Engine::Ease HideEase = Engine::Ease::LINEAR;
    std::string Id;              // matched exactly by the id events
    bool PaintEnabled = true;    // read by the gaze button only
    float MaxPaintAppear = 0.8f; // end of the animated paint reveal while PaintCloudAnimation
    bool PaintCloudAnimation = true;
    float PaintCloudAnimationSpeed = 0.05f;             // mask offset, texture units per second
    ::HueCycleMode HueCycleMode = ::HueCycleMode::NONE; // field named after its type
    float HueCycleGoalSpeed = 1.0f;
    float HueCycleGoalRange = 1.0f;
    std::shared_ptr<Engine::Texture> BaseLayer;
    std::shared_ptr<Engine::Texture> PaintLayer; // without it the sprite cannot show paint
    std::shared_ptr<Engine::Texture> PaintDissolveTexture; // the paint mask
    float PaintShowDuration = 6.0f;                        // seconds
    float PaintHideDuration = 4.0f;                        // seconds
    Engine::Ref<Engine::Transform> AppearOrigin;           // where the sprite waits while hidden
    float AppearTranslateDuration = 0.0f;                  // seconds of travel from AppearOrigin

    static constexpr const char* SPRITE_DISSOLVE_MATERIAL_PAINT_FIX = "SpriteDissolveFix";
    static constexpr const char* SPRITE_DISSOLVE_MATERIAL_PAINT_FIX_NO_HUE_CYCLE =
        "SpriteDissolveFixSimple";
    static constexpr const char* SPRITE_DISSOLVE_MATERIAL = "SpriteDissolve";
    static constexpr const char* SPRITE_PLUS_MATERIAL = "SpritePlus";
    static constexpr const char* SPRITE_PLUS_PAINT_MATERIAL = "SpritePlusPaint";

    // Parameter ids, looked up again whenever a sprite is created.
    static inline int SHADER_VAR_APPEAR_X = -1;
    static inline int SHADER_VAR_APPEAR_Y = -1;
    static inline int SHADER_VAR_APPEAR_DISSOLVED = -1;
    static inline int SHADER_VAR_REVERSED = -1;
    static inline int SHADER_VAR_INVERTED_COLOR = -1;
    static inline int SHADER_VAR_PAINT_APPEAR = -1;
    static inline int SHADER_VAR_PAINT_TEXTURE = -1;
    static inline int SHADER_VAR_PAINT_MASK = -1;
    static inline int SHADER_VAR_BASE_LAYER = -1;
    static inline int SHADER_VAR_PAINT_LAYER = -1;
    static inline int SHADER_VAR_HUE_CYCLE_RANGE = -1;
    static inline int SHADER_VAR_HUE_CYCLE_SPEED = -1;

    // The material a sprite of this configuration loads from the asset catalogue.
    static const char* MaterialNameFor(AnimationTypeEnum aType, bool aHasPaintLayer,
                                       ::HueCycleMode aMode);

    // Requests visibility; a request equal to the last one does nothing. The step runs from
    // the timer facility after ShowDelay or HideDelay, never inside the call.
    void Show(bool aShow);
    void HandleStateChange(const std::string& aState); // Show(ShowStates contains aState)
    void ShowAnimated();  // travel from AppearOrigin and AppearValue to 1 over ShowDuration
    void ShowImmediate(); // AppearValue 1 at once; stays where it is
    void HideAnimated();  // AppearValue to 0 over HideDuration, then renderer off
    void HideImmediate(); // AppearValue 0, renderer off, back to AppearOrigin
    void KillTween();     // stops the show or hide animation where it is
    // Reveals the paint (to MaxPaintAppear over PaintShowDuration when animated and
    // PaintCloudAnimation, else to 1); logs an error without a PaintLayer.
    void ShowPaint(bool aAnimated);
    void HidePaint(bool aAnimated); // to 0 over PaintHideDuration when animated
    // aDuration in seconds; exactly 0 sets the value at once.
    void SetHueCycleRange(float aRange, float aDuration);
    void SetHueCycleSpeed(float aSpeed, float aDuration);
    void StartHueCycle(); // the goal range and speed at once
    void StopHueCycle();  // speed 0 at once; the range stays
    void InvertColor(bool aInvert);
    // The mesh renderers below (inactive included) on or off, the canvases' objects too.
    void EnableSubMeshRenderers(bool aEnable);
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    // The gaze button on this object hands over its Id in its creation step; a sale names the
    // sprite by that Id while the button lives.
    void SetGazeButton(Engine::Component& aButton, const std::string& aButtonId);

    // Material parameters. The floats are mirrored in fields and read back from them.
    float AppearX() const { return _appearX; }
    void SetAppearX(float aValue);
    float AppearY() const { return _appearY; }
    void SetAppearY(float aValue);
    float AppearDissolved() const { return _appearDissolved; }
    void SetAppearDissolved(float aValue);
    float PaintAppear() const { return _paintAppear; }
    void SetPaintAppear(float aValue);
    glm::vec4 PaintDissolveTextureVector() const { return _paintDissolveTextureVector; }
    void SetPaintDissolveTextureVector(const glm::vec4& aScaleOffset); // "_PaintAppearMask_ST"
    bool Reversed() const;
    void SetReversed(bool aReversed);
    bool InvertedColor() const;
    void SetInvertedColor(bool aInverted);
    std::shared_ptr<Engine::Texture> BaseLayerTexture() const;
    void SetBaseLayerTexture(std::shared_ptr<Engine::Texture> aTexture);
    std::shared_ptr<Engine::Texture> PaintLayerTexture() const;
    void SetPaintLayerTexture(std::shared_ptr<Engine::Texture> aTexture);
    float HueCycleRange() const { return _hueCycleRange; }
    void SetHueCycleRangeValue(float aValue);
    float HueCycleSpeed() const { return _hueCycleSpeed; }
    void SetHueCycleSpeedValue(float aValue);
    // 0 fully hidden, 1 fully shown: AppearX, AppearY, the renderer's alpha or AppearDissolved
    // according to AnimationType.
    float AppearValue() const;
    void SetAppearValue(float aValue);

    bool IsPaintVisible() const { return _paintVisible; }
    bool IsMaskScrolling() const { return _animatePaintDissolveMask; }
    bool IsVisibleRequested() const { return _visible; }
    // The sprite's own material instance (the sprite renderer's).
    Engine::Material& GetMaterial() const;

    SpriteBehaviour(); // idle until its paint mask scrolls
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void LookUpParameterIds();
    void SetMaskScrolling(bool aScrolling); // Update only scrolls the paint mask
    void LoadMaterial();
    void SetRendererEnabled(bool aEnabled);
    void MoveToAppearOrigin();
    void StopTravel();
    void Sell(float aDisappearDuration);
    bool IsSoldBy(const SellAction& aAction) const;
    void HideForSale();
    bool MatchesId(const std::any& aData) const;
    Engine::TweenHandle TweenFloat(float (SpriteBehaviour::*aGet)() const,
                                   void (SpriteBehaviour::*aSet)(float), float aEnd,
                                   float aDuration);
    // Stops aTween, then moves the value to aEnd: at once for a duration of 0, else by a tween.
    void Retarget(Engine::TweenHandle& aTween, float (SpriteBehaviour::*aGet)() const,
                  void (SpriteBehaviour::*aSet)(float), float aEnd, float aDuration);
    void SetListensToStateChange(bool aListens);
    // Writes aValue to a field and to the material parameter that it mirrors.
    void SetMirrored(float& aField, int aParameter, float aValue);

    bool _paintVisible = false;
    bool _animatePaintDissolveMask = false;
    glm::vec3 _endPos{0.0f};
    bool _visible = false;
    Engine::Ref<Engine::AudioSource> _animationAudio;
    Engine::TimerHandle _appearTimer;
    Engine::TweenHandle _appearTween;
    Engine::TweenHandle _paintTween;
    Engine::TweenHandle _cycleSpeedTween;
    Engine::TweenHandle _cycleRangeTween;
    Engine::TweenHandle _travelTween;
    float _maxPaintAppearValue = 1.0f;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    std::vector<Engine::Ref<Engine::MeshRenderer>> _subMeshRenderers;
    std::vector<Engine::Ref<Engine::Canvas>> _canvases;
    Engine::Ref<Engine::Component> _gazeButton;
    const std::string* _gazeButtonId = nullptr; // read only while _gazeButton lives
    float _appearX = 0.0f;
    float _appearY = 0.0f;
    float _appearDissolved = 0.0f;
    float _paintAppear = 0.0f;
    glm::vec4 _paintDissolveTextureVector{0.0f};
    float _hueCycleRange = 0.0f;
    float _hueCycleSpeed = 0.0f;
    // Stands in for the renderer's material when the object has no sprite renderer.
    std::shared_ptr<Engine::Material> _detachedMaterial;
    Korvel::Events::BusListeners _listeners;
};
