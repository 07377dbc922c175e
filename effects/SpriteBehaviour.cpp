/*
 * Turns story events into material parameter changes on one sprite. Events come in through
 * HandleEvents; visibility requests go on to Show, which waits on a timer and then runs one of
 * four show or hide steps, while paint requests skip the timer. Animated steps tween a float
 * through a getter and setter pair, and the setter writes both a field and the material, so the
 * material must be loaded before any setter runs. Awake keeps that order, and OnDestroy undoes the
 * timer, the appear tween and the listeners. A sale takes a path of its own that bypasses Show.
 */
#include "effects/SpriteBehaviour.h"

#include "engine/core/Transform.h"
#include "framework/Transitions.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Canvas.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ObjectTweens.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"
#include "framework/StoryEvents.h"
#include "framework/SellAction.h"

#include <algorithm>
#include <array>

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::Events::PayloadAs;
using Korvel::Events::StateEvents;
using Korvel::View::SpriteAppearAnimationTypeEnum;

// These two ids are filled by static initialisation, whereas the SHADER_VAR ids stay at -1 until
// the first Awake.
const int kPaintMaskScaleOffset = Engine::Material::PropertyToID("_PaintAppearMask_ST");
const int kDissolveTexture = Engine::Material::PropertyToID("_DissolveTexture");

// Registration order of the listeners; STATE_CHANGE comes first and is the one a sale drops.
} // namespace

// The hue mode matters only for DISSOLVE with a paint layer. For example, DISSOLVE with paint and
// CYCLE_ON_GAZE gives "SpriteDissolveFix", the same with NONE gives "SpriteDissolveFixSimple", and
// FADE without paint gives "SpritePlus" whatever the mode.
const char* SpriteBehaviour::MaterialNameFor(AnimationTypeEnum aType, bool aHasPaintLayer,
                                             ::HueCycleMode aMode) {
    if (aType == AnimationTypeEnum::DISSOLVE) {
        if (!aHasPaintLayer) {
            return SPRITE_DISSOLVE_MATERIAL;
        }
        return aMode == ::HueCycleMode::NONE ? SPRITE_DISSOLVE_MATERIAL_PAINT_FIX_NO_HUE_CYCLE
                                             : SPRITE_DISSOLVE_MATERIAL_PAINT_FIX;
    }
    return aHasPaintLayer ? SPRITE_PLUS_PAINT_MATERIAL : SPRITE_PLUS_MATERIAL;
}

// Must run before any setter that writes a material parameter, since the setters pass these shared
// ids on unchecked.
void SpriteBehaviour::LookUpParameterIds() {
    using Engine::Material;
    SHADER_VAR_APPEAR_X = Material::PropertyToID("_AppearX");
    SHADER_VAR_APPEAR_Y = Material::PropertyToID("_AppearY");
    SHADER_VAR_APPEAR_DISSOLVED = Material::PropertyToID("_AppearDissolved");
    SHADER_VAR_REVERSED = Material::PropertyToID("_Reversed");
    SHADER_VAR_INVERTED_COLOR = Material::PropertyToID("_Inversed");
    SHADER_VAR_PAINT_APPEAR = Material::PropertyToID("_PaintAppear");
    SHADER_VAR_PAINT_MASK = Material::PropertyToID("_PaintAppearMask");
    SHADER_VAR_PAINT_TEXTURE = Material::PropertyToID("_PaintTex");
    SHADER_VAR_BASE_LAYER = Material::PropertyToID("_BaseLayer");
    SHADER_VAR_PAINT_LAYER = Material::PropertyToID("_PaintLayer");
    SHADER_VAR_HUE_CYCLE_RANGE = Material::PropertyToID("_HueRotationRange");
    SHADER_VAR_HUE_CYCLE_SPEED = Material::PropertyToID("_HueRotationSpeed");
}

// The order matters: the renderer is found before LoadMaterial hands it a material, the material
// is loaded before any texture or value is written to it, and the listeners come last, so that no
// event reaches a sprite that is half set up.
void SpriteBehaviour::Awake() {
    // The ids never change within a process: one look-up serves every sprite of every load.
    [[maybe_unused]] static const bool kParameterIdsKnown = (LookUpParameterIds(), true);
    Engine::GameObject& self = GetGameObject();
    _animationAudio = GetComponent<Engine::AudioSource>();
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
    for (Engine::MeshRenderer* mesh : self.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        _subMeshRenderers.emplace_back(mesh);
    }
    // Unlike the meshes above, canvases are collected without the inactive ones, so
    // EnableSubMeshRenderers never activates a canvas that was inactive at this moment.
    for (Engine::Canvas* canvas : self.GetComponentsInChildren<Engine::Canvas>(false)) {
        _canvases.emplace_back(canvas);
    }
    // A missing renderer is only logged. The set-up goes on, and LoadMaterial then provides a
    // detached material for the setters to write to.
    if (!_spriteRenderer) {
        Engine::Log::Error(
            "sprite " + self.Name() + " has no SpriteRenderer on its object; add one", &self);
    }
    SetRendererEnabled(false);
    // Hidden sprites cost nothing per frame; the show steps switch this on.
    Enabled = false;
    // Taken once: a later change of MaxPaintAppear does not move the end of the reveal. Without
    // PaintCloudAnimation the end stays at 1.
    if (PaintCloudAnimation) {
        _maxPaintAppearValue = MaxPaintAppear;
    }
    // The resting place has to be read before the next call moves the object to AppearOrigin; it
    // is where ShowAnimated travels to.
    _endPos = GetTransform().Position();
    MoveToAppearOrigin();
    EnableSubMeshRenderers(false);
    LoadMaterial();
    if (BaseLayer) {
        SetBaseLayerTexture(BaseLayer);
    }
    if (PaintLayer) {
        SetPaintLayerTexture(PaintLayer);
    }
    // Both directions of an axis share one parameter, AppearX or AppearY, running from 0 to 1.
    // Only this flag tells right-to-left from left-to-right and top-to-bottom from bottom-to-top.
    if (AnimationType == AnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT ||
        AnimationType == AnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM) {
        SetReversed(true);
    }
    // The paint texture goes to the material under two parameters, "_PaintLayer" above and
    // "_PaintTex" here.
    if (PaintLayer) {
        GetMaterial().SetTexture(SHADER_VAR_PAINT_TEXTURE, PaintLayer);
    }
    if (PaintDissolveTexture) {
        GetMaterial().SetTexture(SHADER_VAR_PAINT_MASK, PaintDissolveTexture);
    }
    // The mirrored fields already hold 0, but the loaded material may not. Writing through the
    // setters brings both to the same hidden start; for FADE this sets the renderer's alpha to 0.
    SetAppearValue(0.0f);
    SetPaintAppear(0.0f);
    SetHueCycleRangeValue(0.0f);
    SetHueCycleSpeedValue(0.0f);

    SetListensToStateChange(true);
    _listeners.Add({&StoryEvents::SET_LIGHT_STATE, &StoryEvents::SELL, &StoryEvents::SHOW_PAINT,
                    &StoryEvents::HIDE_PAINT, &StoryEvents::HIDE_ELEMENT,
                    &StoryEvents::SHOW_ELEMENT},
                   GameEventDelegate::Bind<&SpriteBehaviour::HandleEvents>(this));
}

// The timer's callback holds a bare this, so it must not fire after destruction. The paint and hue
// tweens are not killed here; they depend on the binding made in TweenFloat.
void SpriteBehaviour::OnDestroy() {
    _appearTimer.Cancel();
    _appearTimer = {};
    KillTween();
    SetListensToStateChange(false);
    _listeners.RemoveAll();
}

// Kept apart from _listeners so that Sell can drop this one event and still hear the others.
// Adding and removing bind the same method and object, which is what identifies the listener to be
// removed.
void SpriteBehaviour::SetListensToStateChange(bool aListens) {
    const auto listener = GameEventDelegate::Bind<&SpriteBehaviour::HandleEvents>(this);
    if (aListens) {
        EventDispatcher::Ins().AddEventListener(StateEvents::STATE_CHANGE, listener);
    } else {
        EventDispatcher::Ins().RemoveEventListener(StateEvents::STATE_CHANGE, listener);
    }
}

// Leaves the sprite with a material in every case: the catalogue's, an empty one when the name is
// not found, or a detached copy when there is no renderer.
void SpriteBehaviour::LoadMaterial() {
    const char* name = MaterialNameFor(AnimationType, PaintLayer != nullptr, HueCycleMode);
    std::shared_ptr<Engine::Material> loaded = Engine::AssetCatalogue::Current().LoadMaterial(name);
    if (!loaded) {
        Engine::Log::Error("sprite " + GetGameObject().Name() + ": material \"" + name +
                               "\" is not in the asset catalogue; it draws with an empty one",
                           &GetGameObject());
        loaded = std::make_shared<Engine::Material>(name, name);
    }
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
        renderer->SetMaterial(loaded);
    } else {
        // A copy, so that this sprite's parameter writes do not reach the loaded material.
        _detachedMaterial = std::make_shared<Engine::Material>(*loaded);
    }
    // Takes over the scale and offset the material came with. Update writes the whole vector back,
    // so without this the first scroll step would set the scale to 0.
    if (PaintLayer) {
        _paintDissolveTextureVector = GetMaterial().GetVector(kPaintMaskScaleOffset);
    }
    if (AnimationType == AnimationTypeEnum::DISSOLVE && DissolveTexture) {
        GetMaterial().SetTexture(kDissolveTexture, DissolveTexture);
    }
}

// Asks the renderer anew on each call. The throw is reached when a renderer existed in Awake and
// is gone now, because a detached material was made only if there was none then. Every setter that
// goes through here can therefore throw.
Engine::Material& SpriteBehaviour::GetMaterial() const {
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
        return renderer->GetMaterial();
    }
    if (!_detachedMaterial) {
        throw Engine::MissingObjectError("sprite " + GetGameObject().Name() +
                                         " lost its SpriteRenderer");
    }
    return *_detachedMaterial;
}

SpriteBehaviour::SpriteBehaviour() {
    SetUpdateIdle(true);
}

// The flag and the idle state change together: with only the flag set, Update would stay idle, and
// with only the idle state cleared, it would return at once.
void SpriteBehaviour::SetMaskScrolling(bool aScrolling) {
    _animatePaintDissolveMask = aScrolling;
    SetUpdateIdle(!aScrolling);
}

// Moves the mask diagonally by the same step on both axes; x and y hold the scale and stay as they
// are. At the default speed of 0.05 and a frame of 0.02 s the drift is 0.001, which makes one
// whole texture unit in 20 s whatever the frame rate.
void SpriteBehaviour::Update() {
    if (!_animatePaintDissolveMask) {
        return;
    }
    glm::vec4 scaleOffset = _paintDissolveTextureVector;
    float drift = PaintCloudAnimationSpeed * Engine::Time::DeltaTime();
    scaleOffset.z += drift;
    scaleOffset.w += drift;
    SetPaintDissolveTextureVector(scaleOffset);
}

// Each branch unpacks the payload type it expects, and an event carrying another type is ignored.
// The id events call Show or the paint methods just as other callers do, so repeated requests are
// dropped there.
void SpriteBehaviour::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StateEvents::STATE_CHANGE) {
        if (auto state = PayloadAs<std::string>(aData)) {
            HandleStateChange(*state);
        }
    } else if (aEventType == StoryEvents::SET_LIGHT_STATE) {
        if (auto lightOn = PayloadAs<bool>(aData)) {
            // Light on means normal colours, hence the negation.
            SetInvertedColor(!*lightOn);
        }
    } else if (aEventType == StoryEvents::SELL) {
        auto action = PayloadAs<SellAction*>(aData);
        // Two separate checks: whether the payload holds a SellAction pointer at all, and whether
        // that pointer is set.
        if (action && *action && IsSoldBy(**action)) {
            Sell((*action)->DisappearDuration);
        }
    } else if (aEventType == StoryEvents::SHOW_PAINT) {
        if (MatchesId(aData)) {
            ShowPaint(true);
        }
    } else if (aEventType == StoryEvents::HIDE_PAINT) {
        if (MatchesId(aData)) {
            HidePaint(true);
        }
    } else if (aEventType == StoryEvents::SHOW_ELEMENT) {
        if (MatchesId(aData)) {
            Show(true);
        }
    } else if (aEventType == StoryEvents::HIDE_ELEMENT) {
        if (MatchesId(aData)) {
            Show(false);
        }
    }
}

bool SpriteBehaviour::MatchesId(const std::any& aData) const {
    auto id = PayloadAs<std::string>(aData);
    return id && *id == Id;
}

// Keeps the address of the button's string, not a copy, so the string must live as long as the
// button does.
void SpriteBehaviour::SetGazeButton(Engine::Component& aButton, const std::string& aButtonId) {
    _gazeButton = &aButton;
    _gazeButtonId = &aButtonId;
}

// The button is tested first because _gazeButtonId may point into a destroyed button, and the &&
// keeps it from being read then. A sprite without a living gaze button is not sold by name.
bool SpriteBehaviour::IsSoldBy(const SellAction& aAction) const {
    return _gazeButton && *_gazeButtonId == aAction.ItemToSell;
}

// A state missing from the list is a request to hide, so a sprite with empty ShowStates is asked
// to hide on every state change.
void SpriteBehaviour::HandleStateChange(const std::string& aState) {
    Show(std::find(ShowStates.begin(), ShowStates.end(), aState) != ShowStates.end());
}

// _visible records the request, not what is on screen, and changes before the step runs. With a
// ShowDelay of 2 s, a hide requested after 1 s cancels the pending show, which never runs, and the
// hide step follows after HideDelay.
void SpriteBehaviour::Show(bool aShow) {
    if (aShow == _visible) {
        return;
    }
    _appearTimer.Cancel();
    _appearTimer = {};
    KillTween();
    // Overwrites the fields themselves, and nothing here restores them, so the sprite keeps
    // switching at once even if transitions come on later. HideDelay is left alone and still
    // applies.
    if (!Korvel::View::TransitionsOn(*this)) {
        ShowDelay = 0.0f;
        Animated = false;
    }
    _visible = aShow;
    // Animated is read when the timer fires, while the direction is fixed by the request.
    _appearTimer = Engine::Timers::After(aShow ? ShowDelay : HideDelay, [this, aShow] {
        // The timer has fired, so its handle is emptied before the step starts.
        _appearTimer = {};
        if (aShow) {
            Animated ? ShowAnimated() : ShowImmediate();
        } else {
            Animated ? HideAnimated() : HideImmediate();
        }
    });
}

// Enabled and the renderers go on before the tween starts, since the sprite has to be drawn while
// AppearValue rises from its present value to 1.
void SpriteBehaviour::ShowAnimated() {
    KillTween();
    Enabled = true;
    if (Engine::AudioSource* audio = _animationAudio.Get()) {
        audio->Play();
    }
    // The travel has its own duration and tween, so it may end before or after the reveal. An
    // earlier travel is stopped first, or two tweens would write the same position.
    if (AppearOrigin) {
        StopTravel();
        _travelTween = Engine::TweenPosition(GetTransform(), _endPos, AppearTranslateDuration)
                           .SetEase(Engine::Ease::SINE_IN_OUT);
    }
    EnableSubMeshRenderers(true);
    SetRendererEnabled(true);
    _appearTween = TweenFloat(&SpriteBehaviour::AppearValue, &SpriteBehaviour::SetAppearValue, 1.0f,
                              ShowDuration)
                       .SetEase(ShowEase)
                       .OnComplete([this] {
                           // The sound ends with the reveal: a clip longer than ShowDuration is
                           // cut off here.
                           if (Engine::AudioSource* audio = _animationAudio.Get()) {
                               audio->Stop();
                           }
                       });
}

// Plays no sound and starts no travel, unlike ShowAnimated.
void SpriteBehaviour::ShowImmediate() {
    KillTween();
    Enabled = true;
    EnableSubMeshRenderers(true);
    SetRendererEnabled(true);
    SetAppearValue(1.0f);
}

// Meshes and canvases have no part in AppearValue, so they go off at the start, while the sprite
// itself stays drawn until its value reaches 0.
void SpriteBehaviour::HideAnimated() {
    KillTween();
    EnableSubMeshRenderers(false);
    _appearTween = TweenFloat(&SpriteBehaviour::AppearValue, &SpriteBehaviour::SetAppearValue, 0.0f,
                              HideDuration)
                       .SetEase(HideEase)
                       .OnComplete([this] {
                           // The travel is stopped before the move back; otherwise a show travel
                           // still under way would pull the object away from AppearOrigin again.
                           StopTravel();
                           MoveToAppearOrigin();
                           SetRendererEnabled(false);
                           Enabled = false;
                       });
}

// Both tweens are stopped before the values are set, so that neither can write over the hidden
// state afterwards.
void SpriteBehaviour::HideImmediate() {
    KillTween();
    StopTravel();
    Enabled = false;
    EnableSubMeshRenderers(false);
    SetAppearValue(0.0f);
    SetRendererEnabled(false);
    MoveToAppearOrigin();
}

void SpriteBehaviour::KillTween() {
    _appearTween.Kill();
    _appearTween = {};
}

// Separate from KillTween, so a sprite hidden in mid-travel goes on moving while it disappears,
// until the hide completes.
void SpriteBehaviour::StopTravel() {
    _travelTween.Kill();
    _travelTween = {};
}

// Without an AppearOrigin the object stays where it is, and showing and hiding happen in place.
void SpriteBehaviour::MoveToAppearOrigin() {
    if (const Engine::Transform* origin = AppearOrigin.Get()) {
        GetTransform().SetPosition(origin->Position());
    }
}

void SpriteBehaviour::SetRendererEnabled(bool aEnabled) {
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
        renderer->Enabled = aEnabled;
    }
}

// Meshes are switched by their renderer, canvases by their whole object, which also affects
// whatever else sits on or below that object. References whose target is gone are skipped.
void SpriteBehaviour::EnableSubMeshRenderers(bool aEnable) {
    for (const auto& mesh : _subMeshRenderers) {
        if (Engine::MeshRenderer* renderer = mesh.Get()) {
            renderer->Enabled = aEnable;
        }
    }
    for (const auto& canvas : _canvases) {
        if (Engine::Canvas* found = canvas.Get()) {
            found->GetGameObject().SetActive(aEnable);
        }
    }
}

// Paint visibility is tracked apart from _visible, so paint can be requested while the sprite
// itself is hidden.
void SpriteBehaviour::ShowPaint(bool aAnimated) {
    if (!PaintLayer) {
        Engine::Log::Error("sprite " + GetGameObject().Name() + " not capable to show paint",
                           &GetGameObject());
        return;
    }
    if (_paintVisible) {
        return;
    }
    _paintVisible = true;
    _paintTween.Kill();
    _paintTween = {};
    // Only the continuous mode starts the hue cycle along with the paint; range and speed ramp up
    // over 1 s whether or not the paint itself is animated.
    if (HueCycleMode == ::HueCycleMode::CYCLE_CONTINUOUS) {
        SetHueCycleRange(HueCycleGoalRange, 1.0f);
        SetHueCycleSpeed(HueCycleGoalSpeed, 1.0f);
    }
    if (PaintCloudAnimation) {
        SetMaskScrolling(true);
    }
    // The direct path goes to the full 1, even where the animated reveal would stop at
    // MaxPaintAppear, 0.8 by default.
    if (!aAnimated) {
        SetPaintAppear(1.0f);
        return;
    }
    _paintTween = TweenFloat(&SpriteBehaviour::PaintAppear, &SpriteBehaviour::SetPaintAppear,
                             _maxPaintAppearValue, PaintShowDuration)
                      .SetEase(Engine::Ease::SINE_IN_OUT);
}

// Does nothing unless paint was requested before, so a hide without a show leaves tweens and mask
// untouched.
void SpriteBehaviour::HidePaint(bool aAnimated) {
    if (!_paintVisible) {
        return;
    }
    _paintVisible = false;
    _paintTween.Kill();
    _paintTween = {};
    // Tests the current range rather than the mode, so a cycle begun through StartHueCycle is run
    // down as well.
    if (_hueCycleRange > 0.0f) {
        SetHueCycleRange(0.0f, 1.0f);
        SetHueCycleSpeed(0.0f, 1.0f);
    }
    if (!aAnimated) {
        SetPaintAppear(0.0f);
        if (PaintCloudAnimation) {
            SetMaskScrolling(false);
        }
        return;
    }
    _paintTween = TweenFloat(&SpriteBehaviour::PaintAppear, &SpriteBehaviour::SetPaintAppear, 0.0f,
                             PaintHideDuration)
                      .OnComplete([this] {
                          // The mask keeps drifting until the paint has gone, so the clouds do not
                          // freeze during the fade.
                          if (PaintCloudAnimation) {
                              SetMaskScrolling(false);
                          }
                      });
}

void SpriteBehaviour::SetHueCycleRange(float aRange, float aDuration) {
    Retarget(_cycleRangeTween, &SpriteBehaviour::HueCycleRange,
             &SpriteBehaviour::SetHueCycleRangeValue, aRange, aDuration);
}

void SpriteBehaviour::SetHueCycleSpeed(float aSpeed, float aDuration) {
    Retarget(_cycleSpeedTween, &SpriteBehaviour::HueCycleSpeed,
             &SpriteBehaviour::SetHueCycleSpeedValue, aSpeed, aDuration);
}

// The old tween is stopped even when the value is set directly, because it would otherwise
// overwrite aEnd on its next step. The comparison is exact: a very small duration still makes a
// tween.
void SpriteBehaviour::Retarget(Engine::TweenHandle& aTween, float (SpriteBehaviour::*aGet)() const,
                               void (SpriteBehaviour::*aSet)(float), float aEnd, float aDuration) {
    aTween.Kill();
    aTween = {};
    if (aDuration == 0.0f) {
        (this->*aSet)(aEnd);
        return;
    }
    aTween = TweenFloat(aGet, aSet, aEnd, aDuration);
}

void SpriteBehaviour::StartHueCycle() {
    SetHueCycleRange(HueCycleGoalRange, 0.0f);
    SetHueCycleSpeed(HueCycleGoalSpeed, 0.0f);
}

// As the range stays above 0, a later HidePaint still runs it down to 0.
void SpriteBehaviour::StopHueCycle() {
    SetHueCycleSpeed(0.0f, 0.0f);
}

void SpriteBehaviour::InvertColor(bool aInvert) {
    SetInvertedColor(aInvert);
}

// HideDuration has to be set before HideForSale, whose tween reads it. The new value stays, so
// later animated hides of this sprite take the sale's duration too.
void SpriteBehaviour::Sell(float aDisappearDuration) {
    SetListensToStateChange(false);
    HideDuration = aDisappearDuration;
    // The sold sprite counts as hidden, so that SHOW_ELEMENT with its Id shows it again.
    _visible = false;
    HideForSale();
    HidePaint(true);
    // The search also returns this sprite, which is already hiding, hence the comparison. The
    // sprites below only hide; HidePaint is called for the sold one alone.
    for (SpriteBehaviour* below : GetGameObject().GetComponentsInChildren<SpriteBehaviour>(false)) {
        if (below != this) {
            below->HideForSale();
        }
    }
}

// The sale hides at once, past any delay, and drops a pending show, which would otherwise bring
// the sold object back. It leaves _visible alone: a sprite below the sold one comes back only
// after a state outside its ShowStates and then one inside.
void SpriteBehaviour::HideForSale() {
    _appearTimer.Cancel();
    _appearTimer = {};
    // Called directly rather than through Show, which would drop the request when _visible is
    // already false, as it is for the sold sprite.
    HideAnimated();
}

// Member pointers let one function drive the appear, paint and hue values. The getter supplies the
// present value, so a hide that interrupts a show need not jump to 1 first.
Engine::TweenHandle SpriteBehaviour::TweenFloat(float (SpriteBehaviour::*aGet)() const,
                                                void (SpriteBehaviour::*aSet)(float), float aEnd,
                                                float aDuration) {
    // Bound to this component, so a tween outliving it is dropped instead of writing.
    return Engine::Tweens::To([this, aGet] { return (this->*aGet)(); },
                              [this, aSet](float aValue) { (this->*aSet)(aValue); }, aEnd,
                              aDuration)
        .SetTarget(*this);
}

// Getters and tweens read the field, so reading needs no material. The field is written first and
// keeps the new value even if GetMaterial throws.
void SpriteBehaviour::SetMirrored(float& aField, int aParameter, float aValue) {
    aField = aValue;
    GetMaterial().SetFloat(aParameter, aValue);
}

void SpriteBehaviour::SetAppearX(float aValue) {
    SetMirrored(_appearX, SHADER_VAR_APPEAR_X, aValue);
}

void SpriteBehaviour::SetAppearY(float aValue) {
    SetMirrored(_appearY, SHADER_VAR_APPEAR_Y, aValue);
}

void SpriteBehaviour::SetAppearDissolved(float aValue) {
    SetMirrored(_appearDissolved, SHADER_VAR_APPEAR_DISSOLVED, aValue);
}

void SpriteBehaviour::SetPaintAppear(float aValue) {
    SetMirrored(_paintAppear, SHADER_VAR_PAINT_APPEAR, aValue);
}

// The field is what Update adds to on the next frame, so a vector set here is also where scrolling
// goes on from.
void SpriteBehaviour::SetPaintDissolveTextureVector(const glm::vec4& aScaleOffset) {
    _paintDissolveTextureVector = aScaleOffset;
    GetMaterial().SetVector(kPaintMaskScaleOffset, aScaleOffset);
}

// The exact comparison works because SetReversed writes exactly 1 or 0; any other value in the
// material reads as false.
bool SpriteBehaviour::Reversed() const {
    return GetMaterial().GetFloat(SHADER_VAR_REVERSED) == 1.0f;
}

void SpriteBehaviour::SetReversed(bool aReversed) {
    GetMaterial().SetFloat(SHADER_VAR_REVERSED, aReversed ? 1.0f : 0.0f);
}

bool SpriteBehaviour::InvertedColor() const {
    return GetMaterial().GetFloat(SHADER_VAR_INVERTED_COLOR) == 1.0f;
}

void SpriteBehaviour::SetInvertedColor(bool aInverted) {
    GetMaterial().SetFloat(SHADER_VAR_INVERTED_COLOR, aInverted ? 1.0f : 0.0f);
}

std::shared_ptr<Engine::Texture> SpriteBehaviour::BaseLayerTexture() const {
    return GetMaterial().GetTexture(SHADER_VAR_BASE_LAYER);
}

void SpriteBehaviour::SetBaseLayerTexture(std::shared_ptr<Engine::Texture> aTexture) {
    GetMaterial().SetTexture(SHADER_VAR_BASE_LAYER, std::move(aTexture));
}

std::shared_ptr<Engine::Texture> SpriteBehaviour::PaintLayerTexture() const {
    return GetMaterial().GetTexture(SHADER_VAR_PAINT_LAYER);
}

void SpriteBehaviour::SetPaintLayerTexture(std::shared_ptr<Engine::Texture> aTexture) {
    GetMaterial().SetTexture(SHADER_VAR_PAINT_LAYER, std::move(aTexture));
}

void SpriteBehaviour::SetHueCycleRangeValue(float aValue) {
    SetMirrored(_hueCycleRange, SHADER_VAR_HUE_CYCLE_RANGE, aValue);
}

void SpriteBehaviour::SetHueCycleSpeedValue(float aValue) {
    SetMirrored(_hueCycleSpeed, SHADER_VAR_HUE_CYCLE_SPEED, aValue);
}

// FADE has no field of its own: its value lives in the renderer's alpha and reads as 0 when there
// is no renderer.
float SpriteBehaviour::AppearValue() const {
    switch (AnimationType) {
    case AnimationTypeEnum::APPEAR_HORIZONTAL_LEFT_TO_RIGHT:
    case AnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT:
        return _appearX;
    case AnimationTypeEnum::APPEAR_VERTICAL_BOTTOM_TO_TOP:
    case AnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM:
        return _appearY;
    case AnimationTypeEnum::FADE: {
        const Engine::SpriteRenderer* renderer = _spriteRenderer.Get();
        return renderer ? renderer->Color.a : 0.0f;
    }
    case AnimationTypeEnum::DISSOLVE:
        return _appearDissolved;
    }
    // Reached only when AnimationType holds a number outside the enumerators.
    return _appearX;
}

// Has to choose the same target as AppearValue for each type, since the tweens read through one
// and write through the other.
void SpriteBehaviour::SetAppearValue(float aValue) {
    switch (AnimationType) {
    case AnimationTypeEnum::APPEAR_HORIZONTAL_LEFT_TO_RIGHT:
    case AnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT:
        SetAppearX(aValue);
        return;
    case AnimationTypeEnum::APPEAR_VERTICAL_BOTTOM_TO_TOP:
    case AnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM:
        SetAppearY(aValue);
        return;
    case AnimationTypeEnum::FADE:
        if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
            renderer->Color.a = aValue;
        }
        return;
    case AnimationTypeEnum::DISSOLVE:
        SetAppearDissolved(aValue);
        return;
    }
}

// The strings are the names scene files use for enumerators and fields, so renaming one here
// changes what those files have to contain.
void SpriteBehaviour::BindFields(Engine::FieldBinder& aFields) {
    Engine::RegisterEnum<SpriteAppearAnimationTypeEnum>(
        {{"APPEAR_HORIZONTAL_LEFT_TO_RIGHT",
          SpriteAppearAnimationTypeEnum::APPEAR_HORIZONTAL_LEFT_TO_RIGHT},
         {"APPEAR_HORIZONTAL_RIGHT_TO_LEFT",
          SpriteAppearAnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT},
         {"APPEAR_VERTICAL_BOTTOM_TO_TOP",
          SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_BOTTOM_TO_TOP},
         {"APPEAR_VERTICAL_TOP_TO_BOTTOM",
          SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM},
         {"FADE", SpriteAppearAnimationTypeEnum::FADE},
         {"DISSOLVE", SpriteAppearAnimationTypeEnum::DISSOLVE}});
    Engine::RegisterEnum<::HueCycleMode>({{"NONE", ::HueCycleMode::NONE},
                                          {"CYCLE_ON_GAZE", ::HueCycleMode::CYCLE_ON_GAZE},
                                          {"CYCLE_CONTINUOUS", ::HueCycleMode::CYCLE_CONTINUOUS}});
    // This class reads BaseLayer, DissolveTexture, PaintDissolveTexture and MaxPaintAppear only
    // during Awake, so they must be bound before it runs. Durations, delays and eases are read at
    // each step and can change later.
    aFields.Field("ShowStates", &SpriteBehaviour::ShowStates)
        .Field("Animated", &SpriteBehaviour::Animated)
        .Field("AnimationType", &SpriteBehaviour::AnimationType)
        .Field("DissolveTexture", &SpriteBehaviour::DissolveTexture)
        .Field("ShowDelay", &SpriteBehaviour::ShowDelay)
        .Field("HideDelay", &SpriteBehaviour::HideDelay)
        .Field("ShowDuration", &SpriteBehaviour::ShowDuration)
        .Field("HideDuration", &SpriteBehaviour::HideDuration)
        .Field("ShowEase", &SpriteBehaviour::ShowEase)
        .Field("HideEase", &SpriteBehaviour::HideEase)
        .Field("Id", &SpriteBehaviour::Id)
        .Field("PaintEnabled", &SpriteBehaviour::PaintEnabled)
        .Field("MaxPaintAppear", &SpriteBehaviour::MaxPaintAppear)
        .Field("PaintCloudAnimation", &SpriteBehaviour::PaintCloudAnimation)
        .Field("PaintCloudAnimationSpeed", &SpriteBehaviour::PaintCloudAnimationSpeed)
        .Field("HueCycleMode", &SpriteBehaviour::HueCycleMode)
        .Field("HueCycleGoalSpeed", &SpriteBehaviour::HueCycleGoalSpeed)
        .Field("HueCycleGoalRange", &SpriteBehaviour::HueCycleGoalRange)
        .Field("BaseLayer", &SpriteBehaviour::BaseLayer)
        .Field("PaintLayer", &SpriteBehaviour::PaintLayer)
        .Field("PaintDissolveTexture", &SpriteBehaviour::PaintDissolveTexture)
        .Field("PaintShowDuration", &SpriteBehaviour::PaintShowDuration)
        .Field("PaintHideDuration", &SpriteBehaviour::PaintHideDuration)
        .Field("AppearOrigin", &SpriteBehaviour::AppearOrigin)
        .Field("AppearTranslateDuration", &SpriteBehaviour::AppearTranslateDuration);
}
