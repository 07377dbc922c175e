#pragma once

#include "effects/TickerTape.h"
#include "framework/BusListeners.h"
#include "framework/VoidAnimationProperties.h"
#include "engine/media/Canvas.h"
#include "engine/core/Component.h"
#include "engine/media/Material.h"
#include "engine/core/Ref.h"
#include "framework/SellAction.h"
#include "story/StoryScript.h"

#include <glm/vec4.hpp>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The story director. Owns no visuals and no sounds: it answers the story's events by sending
// timed cues (sounds to the audio controller, sprites, voids, lights, doors, the TV and the
// phone over the bus, the story clock) and by requesting the next state after a delay.
// Every cue returns at once; delays are scaled seconds from the call, and pending cues can be
// withdrawn only all together (KillRunningStoryElements). An empty StartState is none, as in
// every configured text field; state names in cues are sent as given, the empty string
// included, and only none stays none.
class StoryController : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::string StartState;                  // requested on APP_INITIALIZED; empty: none
    bool GlobalLightOn = true;               // the light last requested (true = on)
    float StoryLivingRoomStateDelay = 21.0f; // s from STORY_INTRO to STORY_LIVING_ROOM
    Engine::Ref<::TickerTape> TickerTape;    // shown 5 s into the TV sequence
    float PhoneUnlockDelay = 0.0f;           // s; zeroed by debug mode, otherwise unread
    float TVUnlockDelay = 0.0f;              // s from STORY_LIVING_ROOM to the TV unlock
    float PhoneLayDownDelay = 15.0f;         // s from "right_boat" to laying the phone down
    float SellSequenceDelayAfterPhoneLayDown = 10.0f; // s from laying down to the sell lead-in
    std::vector<SellAction> ItemsToSell;              // the sellable objects, in scene order
    bool Debug = false;                               // start in debug mode
    bool Transitions = true; // animated transitions; read by the sprites and the motion controller
    bool StartPhoneVoid = false;                       // debug: start the phone's distortion void
    bool SupressStartStateAudio = false;               // kept for scenes; nothing reads it
    bool SellModeActiveImmediate = false;              // debug: sell mode from the start
    bool EnableDebugNav = false;                       // debug: show the debug menu
    bool ItemsSoldImmediate = false;                   // debug: sell every item at the start
    bool StartDistortionVoidImmediate = false;         // debug: the living room's distortion void
    std::vector<std::string> ButtonsToActivateOnStart; // debug: unlocked one per second
    std::shared_ptr<Engine::Material> SkyboxMaterial;  // its main colour is the environment
    Engine::Ref<Engine::Canvas> IntroCanvas;           // switched off 1 s into STORY_INTRO

    // The live director; neither creates one.
    static StoryController* Ins();
    static StoryController* GetSingleton() { return Ins(); }

    // Registers itself, sets 60 fps and a black environment, then adds its listeners.
    void Awake() override;
    // Requests the light off, then hides the debug menu after 1 s or enters debug mode.
    void Start() override;
    // Cancels every pending timer, kills every tween of the program, removes its listeners.
    void OnDestroy() override;

    // APP_INITIALIZED, STATE_CHANGE, SET_LIGHT_STATE, LIGHT_FLICKER, START_SELL_MODE,
    // ALL_ITEMS_SOLD and action; a payload of the wrong type throws InvalidCastError.
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    // The cues of entering a state; none and unlisted names do nothing.
    void HandleStateChange(const std::optional<std::string>& aState);
    // The answer to a selection; in sell mode every selection is a sale request.
    void HandleUIEvent(const std::optional<std::string>& aID);
    void HandleUIInSellMode(const std::optional<std::string>& aID);

    glm::vec4 EnvironmentColor() const; // the main colour of SkyboxMaterial
    void SetEnvironmentColor(const glm::vec4& aColor);
    bool IsSellModeActive() const { return _sellMode; }
    int ItemsSold() const { return _itemsSold; }

    // Cue operations.
    void SetState(const std::optional<std::string>& aState, float aDelay);
    // Nothing when aLightOn equals the last request; otherwise the flag changes now and the
    // event arrives after aDelay, so later requests compare with this one.
    void SetGlobalLightOn(bool aLightOn, float aDelay);
    void LightOn(float aDelay = 0.0f) { SetGlobalLightOn(true, aDelay); }
    void LightOff(float aDelay = 0.0f) { SetGlobalLightOn(false, aDelay); }
    // On now, off at 0.2 s, on at 0.3 s, and aState requested at 0.4 s when given.
    void LightFlicker(const std::optional<std::string>& aState);
    void PlayAudio(const std::string& aAudioId, float aDelay, float aFadeTime);
    void PauseAudio(const std::string& aAudioId, float aDelay, float aFadeTime);
    void StopAudio(const std::string& aAudioId, float aDelay, float aFadeTime);
    void SetAudioVolume(const std::string& aAudioId, float aVolume, float aDelay, float aFadeTime);
    void StopAllAudio();
    void UnlockButton(const std::string& aButtonId, float aDelay);
    void ShowElement(const std::string& aElementId, float aDelay);
    void HideElement(const std::string& aElementId, float aDelay);
    void ShowPaint(const std::string& aElementId, float aDelay);
    void HidePaint(const std::string& aElementId, float aDelay);
    void ShowReticle(float aDelay);
    void HideReticle(float aDelay);
    // Sends a copy of aProperties that lives as long as the director; an empty VoidAudioId is
    // silence.
    void StartVoid(const VoidAnimationProperties& aProperties, float aDelay);
    void EndVoid(float aDelay);
    void StartDistortionVoid(const std::string& aId, float aDelay, bool aPlayAudio);
    void StopDistortionVoid(const std::string& aId, float aDelay);
    void TimeJump(float aJumpSeconds, float aAnimationDuration, float aDelay);
    // Ends the voids (through a timer the same call cancels), stops all audio and cancels
    // every pending timer of the program.
    void KillRunningStoryElements();
    // Reloads the active scene by its name at the end of the frame.
    void Restart();
    // Steps of the script: the story clock from 0 (throws without one), the intro overlay
    // off, the news ticker on with its mesh renderer.
    void ResetClock();
    void HideIntroCanvas();
    void ShowTickerTape();

    // Sequences.
    void PlaySequenceWatchingTheNews();
    void PlaySequenceAfterFindingBoat();
    void PlaySellObjectsSequence();
    void PlaySequenceItemsSold();
    void PlaySequenceKeuken();
    void PlaySequenceInCell();
    void PlaySequenceInCellScene2();

    // Sell mode.
    void ActivateSellMode();
    // Counts sales, not objects; the sale that reaches the number of entries ends sell mode
    // and runs the items-sold narration inside this call.
    void Sell(SellAction& aSellAction);

    // Applies the debug switches; runs before the first frame when Debug is set.
    void ActivateDebugMode();

private:
    // A one-shot timer that runs aStep on this director if it still lives.
    template <class F> void After(float aDelay, F aStep);
    void Delayed(const std::string& aEventType, const std::any& aData, float aDelay);
    float Seconds(const StoryScript::Delay& aDelay) const;
    // Performs the cues in order, each as its cue operation.
    void Run(const StoryScript::Cues& aCues);
    void Perform(const StoryScript::SetState& aCue);
    void Perform(const StoryScript::Light& aCue);
    void Perform(const StoryScript::Audio& aCue);
    void Perform(const StoryScript::Volume& aCue);
    void Perform(const StoryScript::Unlock& aCue);
    void Perform(const StoryScript::Element& aCue);
    void Perform(const StoryScript::Signal& aCue);
    void Perform(const StoryScript::Now& aCue);
    void Perform(const StoryScript::StartVoid& aCue);
    void Perform(const StoryScript::StartDistortionVoid& aCue);
    void Perform(const StoryScript::StopDistortionVoid& aCue);
    void Perform(const StoryScript::TimeJump& aCue);
    void Perform(const StoryScript::KillRunningStoryElements& aCue);
    void Perform(const StoryScript::Call& aCue);
    void Perform(const StoryScript::CallAfter& aCue);

    bool _sellMode = false;
    int _itemsSold = 0;
    std::vector<std::unique_ptr<VoidAnimationProperties>> _voidRequests;
    Korvel::Events::BusListeners _listeners;
};
