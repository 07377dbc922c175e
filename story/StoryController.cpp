/*
 * Directs the story by turning bus events into delayed events, audio calls and clock jumps.
 * HandleEvents looks up a state or action id in StoryScript's tables, and Run performs the cues of
 * the row it finds. The cue's type selects a Perform overload, which calls a method here, with the
 * delay worked out by Seconds where the cue has one. Many of these methods only queue an event, so
 * the effect happens in its listeners. _sellMode changes how action ids are read, and
 * GlobalLightOn filters repeated light requests.
 */
#include "story/StoryController.h"

#include "audio/AudioController.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/MeshRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"
#include "framework/StoryEvents.h"
#include "framework/Transitions.h"
#include "framework/UIEvent.h"
#include "story/Clock.h"
#include "story/StoryStates.h"

#include <algorithm>
#include <initializer_list>
#include <variant>

using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::Events::PayloadAs;
using Korvel::Events::StateEvents;
using Korvel::Ostmere::StoryStates;
using Korvel::UserInterface::UIEvent;

namespace {
Engine::Ref<StoryController> gInstance;
// Exists for the side effect of its initialiser, which registers the reset. It stands after
// gInstance because variables in one file are initialised in order.
const bool kReset = Engine::ProcessState::OnReset([] { gInstance = nullptr; });
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr int kFrameRate = 60;
constexpr float kMonolithFade = 2.0f;
} // namespace

// Null until an Awake has run and after a process reset. With several controllers the latest Awake
// wins.
StoryController* StoryController::Ins() {
    return gInstance.Get();
}

// Runs aStep on the controller after aDelay seconds, unless the Ref no longer yields one. The step
// gets the controller as its argument, so it need not capture this.
template <class F> void StoryController::After(float aDelay, F aStep) {
    Engine::Ref<StoryController> self(this);
    Engine::Timers::After(aDelay, [self, aStep] {
        if (StoryController* director = self.Get()) {
            aStep(*director);
        }
    });
}

void StoryController::Delayed(const std::string& aEventType, const std::any& aData, float aDelay) {
    EventDispatcher::Ins().DispatchDelayedEvent(aEventType, aData, aDelay);
}

void StoryController::Awake() {
    gInstance = this;
    // Passed as a function and not as a value, because Start may still change Transitions.
    Korvel::View::RegisterTransitionsSetting(*this, [this] { return Transitions; });
    Engine::Platform::SetTargetFrameRate(kFrameRate);
    // Set directly, since Start's request for darkness sends no event when GlobalLightOn is
    // already false.
    SetEnvironmentColor(kBlack);
    _listeners.Add({&AppEvents::STARTUP_CMD, &StoryEvents::SET_LIGHT_STATE,
                    &StoryEvents::LIGHT_FLICKER, &StateEvents::STATE_CHANGE,
                    &StoryEvents::START_SELL_MODE, &StoryEvents::ALL_ITEMS_SOLD, &UIEvent::ACTION},
                   GameEventDelegate::Bind<&StoryController::HandleEvents>(this));
}

void StoryController::Start() {
    SetGlobalLightOn(false, 0.0f);
    if (!Debug) {
        // Outside debug mode this overrides whatever the scene file has set.
        Transitions = true;
        Delayed(AppEvents::HIDE_DEBUG_MENU, {}, 1.0f);
    } else {
        ActivateDebugMode();
    }
}

void StoryController::OnDestroy() {
    // Neither call names an owner, so timers and tweens started by other components end as well.
    Engine::Timers::CancelAll();
    Engine::Tweens::KillAll();
    _listeners.RemoveAll();
}

glm::vec4 StoryController::EnvironmentColor() const {
    if (!SkyboxMaterial) {
        throw Engine::MissingObjectError("StoryController: SkyboxMaterial is not set");
    }
    return SkyboxMaterial->Color();
}

void StoryController::SetEnvironmentColor(const glm::vec4& aColor) {
    // Throwing here names the object and the field to fill in, which a null dereference would not.
    if (!SkyboxMaterial) {
        throw Engine::MissingObjectError("StoryController on \"" + GetGameObject().Path() +
                                         "\": SkyboxMaterial is not set");
    }
    SkyboxMaterial->SetColor(aColor);
}

void StoryController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == AppEvents::STARTUP_CMD) {
        const auto& states = StoryStates::All;
        // An unknown state only causes a warning and is still requested below. An empty StartState
        // is valid and becomes a request without a payload.
        if (!StartState.empty() &&
            std::find(states.begin(), states.end(), StartState) == states.end()) {
            Engine::Log::Warning("StoryController.StartState \"" + StartState +
                                     "\" is no state of the story; nothing will follow it",
                                 this);
        }
        SetState(StartState.empty() ? std::nullopt : std::optional(StartState), 0.0f);
    } else if (aEventType == StateEvents::STATE_CHANGE) {
        HandleStateChange(PayloadAs<std::string>(aData));
    } else if (aEventType == StoryEvents::SET_LIGHT_STATE) {
        auto lightOn = PayloadAs<bool>(aData);
        // Tests whether a bool arrived, not its value: a payload of false passes and turns the
        // environment black.
        if (!lightOn) {
            throw Engine::MissingObjectError("SET_LIGHT_STATE needs a bool payload");
        }
        SetEnvironmentColor(*lightOn ? kWhite : kBlack);
    } else if (aEventType == StoryEvents::LIGHT_FLICKER) {
        LightFlicker(PayloadAs<std::string>(aData));
    } else if (aEventType == StoryEvents::START_SELL_MODE) {
        Run(StoryScript::SellModeRequest());
    } else if (aEventType == StoryEvents::ALL_ITEMS_SOLD) {
        PlaySequenceItemsSold();
    } else if (aEventType == UIEvent::ACTION) {
        HandleUIEvent(PayloadAs<std::string>(aData));
    }
}

void StoryController::HandleStateChange(const std::optional<std::string>& aState) {
    if (!aState) {
        return;
    }
    // A state without a row has no cues and is passed over.
    if (const StoryScript::Row* row = StoryScript::Find(StoryScript::StateRows(), *aState)) {
        Run(row->Steps);
    }
}

void StoryController::HandleUIEvent(const std::optional<std::string>& aID) {
    // In sell mode ids are compared with ItemsToSell only. The script's action rows are not
    // consulted until the last sale clears the flag.
    if (_sellMode) {
        HandleUIInSellMode(aID);
        return;
    }
    if (!aID) {
        return;
    }
    if (const StoryScript::Row* row = StoryScript::Find(StoryScript::ActionRows(), *aID)) {
        Run(row->Steps);
    }
}

void StoryController::HandleUIInSellMode(const std::optional<std::string>& aID) {
    if (!aID) {
        return;
    }
    // The loop takes references because Sell sends the entry's address on. The first entry with a
    // matching id is sold and other ids are ignored.
    for (SellAction& entry : ItemsToSell) {
        if (entry.ItemToSell == *aID) {
            Sell(entry);
            return;
        }
    }
}

void StoryController::SetState(const std::optional<std::string>& aState, float aDelay) {
    // No state becomes an empty std::any. Otherwise the payload is a std::string, the exact type a
    // reader has to ask for.
    Delayed(StateEvents::SET_STATE, aState ? std::any(*aState) : std::any(), aDelay);
}

void StoryController::SetGlobalLightOn(bool aLightOn, float aDelay) {
    // A request for the state already on record is dropped, even when its delay differs.
    if (aLightOn == GlobalLightOn) {
        return;
    }
    // Holds the last request, not what is visible: it changes at once, while the colour follows
    // after aDelay.
    GlobalLightOn = aLightOn;
    Delayed(StoryEvents::SET_LIGHT_STATE, aLightOn, aDelay);
}

void StoryController::LightFlicker(const std::optional<std::string>& aState) {
    // Starting from dark: on at 0 s, LightOff at 0.2 s, LightOn at 0.3 s, then the new state at
    // 0.4 s if one was given. If the light is already on, the first call does nothing and the
    // flicker begins with the dip.
    SetGlobalLightOn(true, 0);
    After(0.2f, [](StoryController& d) { d.LightOff(); });
    After(0.3f, [](StoryController& d) { d.LightOn(); });
    if (aState) {
        // The string is copied into the step, because aState refers to a value that may be gone
        // when the timer fires.
        After(0.4f, [state = *aState](StoryController& d) { d.SetState(state, 0); });
    }
}

// Unlike the methods built on Delayed, the audio methods hand their delay to the AudioController
// and send no event.
void StoryController::PlayAudio(const std::string& aAudioId, float aDelay, float aFadeTime) {
    AudioController::Require().PlayAudio(aAudioId, aDelay, aFadeTime);
}

void StoryController::PauseAudio(const std::string& aAudioId, float aDelay, float aFadeTime) {
    AudioController::Require().PauseAudio(aAudioId, aDelay, aFadeTime);
}

void StoryController::StopAudio(const std::string& aAudioId, float aDelay, float aFadeTime) {
    AudioController::Require().StopAudio(aAudioId, aDelay, aFadeTime);
}

void StoryController::SetAudioVolume(const std::string& aAudioId, float aVolume, float aDelay,
                                     float aFadeTime) {
    AudioController::Require().SetVolume(aAudioId, aVolume, aDelay, aFadeTime);
}

void StoryController::StopAllAudio() {
    AudioController::Require().StopAllAudio();
}

void StoryController::UnlockButton(const std::string& aButtonId, float aDelay) {
    Delayed(UIEvent::UNLOCK, aButtonId, aDelay);
}

void StoryController::ShowElement(const std::string& aElementId, float aDelay) {
    Delayed(StoryEvents::SHOW_ELEMENT, aElementId, aDelay);
}

void StoryController::HideElement(const std::string& aElementId, float aDelay) {
    Delayed(StoryEvents::HIDE_ELEMENT, aElementId, aDelay);
}

void StoryController::ShowPaint(const std::string& aElementId, float aDelay) {
    Delayed(StoryEvents::SHOW_PAINT, aElementId, aDelay);
}

void StoryController::HidePaint(const std::string& aElementId, float aDelay) {
    Delayed(StoryEvents::HIDE_PAINT, aElementId, aDelay);
}

void StoryController::ShowReticle(float aDelay) {
    Delayed(AppEvents::SHOW_RETICLE, {}, aDelay);
}

void StoryController::HideReticle(float aDelay) {
    Delayed(AppEvents::HIDE_RETICLE, {}, aDelay);
}

void StoryController::StartVoid(const VoidAnimationProperties& aProperties, float aDelay) {
    // The event carries a bare pointer, so the record has to outlive this call. _voidRequests owns
    // it, and as each record is its own heap object, its address stays the same when the vector
    // grows.
    auto record = std::make_unique<VoidAnimationProperties>(aProperties);
    Delayed(StoryEvents::START_VOID, record.get(), aDelay);
    _voidRequests.push_back(std::move(record));
}

void StoryController::EndVoid(float aDelay) {
    Delayed(StoryEvents::END_VOID, {}, aDelay);
}

void StoryController::StartDistortionVoid(const std::string& aId, float aDelay, bool aPlayAudio) {
    if (aPlayAudio) {
        PlayAudio(StoryScript::DistortionAudioId, aDelay, kMonolithFade);
    }
    Delayed(StoryEvents::START_DISTORTION_VOID, aId, aDelay);
}

void StoryController::StopDistortionVoid(const std::string& aId, float aDelay) {
    // The stop is sent whether or not the void was started with audio. The fade of 2 s begins
    // after the same delay as the event.
    StopAudio(StoryScript::DistortionAudioId, aDelay, kMonolithFade);
    Delayed(StoryEvents::STOP_DISTORTION_VOID, aId, aDelay);
}

void StoryController::TimeJump(float aJumpSeconds, float aAnimationDuration, float aDelay) {
    // Ticking starts now and is stopped after aDelay, the delay the clock also receives: with 4 s
    // it ticks for 4 s. The time warp sound starts at once too.
    PlayAudio(StoryScript::ClockTickAudioId, 0, 0);
    StopAudio(StoryScript::ClockTickAudioId, aDelay, 0);
    PlayAudio(StoryScript::TimeWarpAudioId, 0, 0);
    auto* clock = Korvel::Utils::Clock::Clock::Instance();
    if (!clock) {
        throw Engine::MissingObjectError("TimeJump needs an active Clock in the scene");
    }
    clock->TimeJump(aJumpSeconds, aAnimationDuration, aDelay);
}

void StoryController::KillRunningStoryElements() {
    EndVoid(0);
    StopAllAudio();
    // Drops the steps queued through After that have not run yet, such as CallAfter cues or the
    // rest of a light flicker.
    Engine::Timers::CancelAll();
}

void StoryController::Restart() {
    Engine::SceneManager::LoadScene(Engine::SceneManager::ActiveSceneName());
}

void StoryController::ResetClock() {
    auto* clock = Korvel::Utils::Clock::Clock::Instance();
    if (!clock) {
        throw Engine::MissingObjectError("START needs an active Clock in the scene");
    }
    clock->Reset();
}

void StoryController::HideIntroCanvas() {
    IntroCanvas->GetGameObject().SetActive(false);
}

void StoryController::ShowTickerTape() {
    ::TickerTape& ticker = TickerTape.Require();
    // An active object still draws nothing while its MeshRenderer is disabled, so both are
    // switched on.
    ticker.GetGameObject().SetActive(true);
    auto* renderer = ticker.GetComponent<Engine::MeshRenderer>();
    if (!renderer) {
        throw Engine::MissingObjectError("the TickerTape on \"" + ticker.GetGameObject().Path() +
                                         "\" has no MeshRenderer to enable");
    }
    renderer->Enabled = true;
}

// Adds the fixed seconds and up to two controller fields, given as member pointers where null
// means unused. With Seconds 2 and a Field whose value is 5 the result is 7. The fields are read
// when the cue is performed, so delays changed by ActivateDebugMode count.
float StoryController::Seconds(const StoryScript::Delay& aDelay) const {
    float seconds = aDelay.Seconds;
    for (float StoryController::*field : {aDelay.Field, aDelay.AndField}) {
        if (field) {
            seconds += this->*field;
        }
    }
    return seconds;
}

void StoryController::Run(const StoryScript::Cues& aCues) {
    // Cues are performed one after another without waiting; the spacing comes from each cue's own
    // delay.
    for (const StoryScript::Cue& cue : aCues) {
        // A new cue type needs a Perform overload that accepts it, or this line does not compile.
        std::visit([this](const auto& aCue) { Perform(aCue); }, cue);
    }
}

void StoryController::Perform(const StoryScript::SetState& aCue) {
    SetState(aCue.State, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::Light& aCue) {
    SetGlobalLightOn(aCue.On, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::Audio& aCue) {
    switch (aCue.Op) {
    case StoryScript::AudioOp::PLAY:
        PlayAudio(aCue.AudioId, Seconds(aCue.At), aCue.FadeTime);
        break;
    case StoryScript::AudioOp::PAUSE:
        PauseAudio(aCue.AudioId, Seconds(aCue.At), aCue.FadeTime);
        break;
    case StoryScript::AudioOp::STOP:
        StopAudio(aCue.AudioId, Seconds(aCue.At), aCue.FadeTime);
        break;
    }
}

void StoryController::Perform(const StoryScript::Volume& aCue) {
    SetAudioVolume(aCue.AudioId, aCue.Level, Seconds(aCue.At), aCue.FadeTime);
}

void StoryController::Perform(const StoryScript::Unlock& aCue) {
    UnlockButton(aCue.ButtonId, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::Element& aCue) {
    // Event points to the event's name, so one cue type serves every event that takes an element
    // id.
    Delayed(*aCue.Event, aCue.ElementId, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::Signal& aCue) {
    Delayed(*aCue.Event, {}, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::Now& aCue) {
    // Goes out directly instead of through the delayed call, which is why this cue has no time to
    // resolve.
    EventDispatcher::Ins().DispatchEvent(*aCue.Event);
}

void StoryController::Perform(const StoryScript::StartVoid& aCue) {
    StartVoid(aCue.Properties, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::StartDistortionVoid& aCue) {
    StartDistortionVoid(aCue.Id, Seconds(aCue.At), aCue.PlayAudio);
}

void StoryController::Perform(const StoryScript::StopDistortionVoid& aCue) {
    StopDistortionVoid(aCue.Id, Seconds(aCue.At));
}

void StoryController::Perform(const StoryScript::TimeJump& aCue) {
    TimeJump(aCue.JumpSeconds, aCue.AnimationDuration, Seconds(aCue.At));
}

// Cues listed after this one are performed later, so timers they start are not cancelled by it.
void StoryController::Perform(const StoryScript::KillRunningStoryElements&) {
    KillRunningStoryElements();
}

// Step is a pointer to a member function and runs within the current Run. If it plays a sequence,
// that sequence's cues are performed before the rest of this list.
void StoryController::Perform(const StoryScript::Call& aCue) {
    (this->*aCue.Step)();
}

void StoryController::Perform(const StoryScript::CallAfter& aCue) {
    // Only the member pointer is captured, so the timer does not depend on the cue list still
    // existing.
    After(Seconds(aCue.At),
          [step = aCue.Step](StoryController& aDirector) { (aDirector.*step)(); });
}

// This and the other sequence methods take no arguments and return nothing, the shape a cue's Step
// can be called with.
void StoryController::PlaySequenceWatchingTheNews() {
    Run(StoryScript::WatchingTheNews());
}

void StoryController::PlaySequenceAfterFindingBoat() {
    Run(StoryScript::AfterFindingBoat());
}

void StoryController::PlaySellObjectsSequence() {
    Run(StoryScript::SellObjects());
}

void StoryController::ActivateSellMode() {
    _sellMode = true;
    for (const SellAction& entry : ItemsToSell) {
        // The button's id is also the id that HandleUIInSellMode matches, so each unlocked button
        // leads to its own entry.
        UnlockButton(entry.ItemToSell, entry.UnlockDelay);
    }
}

void StoryController::Sell(SellAction& aSellAction) {
    // The payload is a SellAction pointer to the live entry in ItemsToSell, not a copy.
    // ItemsToSell must not be resized while a listener still holds it.
    EventDispatcher::Ins().DispatchEvent(StoryEvents::SELL, &aSellAction);
    // The audio id is built from the item's id: "lamp" plays "sell_lamp".
    PlayAudio("sell_" + aSellAction.ItemToSell, 0, 0);
    ++_itemsSold;
    // The count goes up once per call. With three entries the third call closes the sale. The cast
    // avoids comparing a signed with an unsigned number.
    if (_itemsSold >= static_cast<int>(ItemsToSell.size())) {
        // Cleared before the event goes out, so actions raised by its handlers are looked up in
        // the script again. The event comes back through HandleEvents and starts
        // PlaySequenceItemsSold.
        _sellMode = false;
        EventDispatcher::Ins().DispatchEvent(StoryEvents::ALL_ITEMS_SOLD);
    }
}

void StoryController::PlaySequenceItemsSold() {
    Run(StoryScript::ItemsSold());
}

void StoryController::PlaySequenceKeuken() {
    Run(StoryScript::Keuken());
}

void StoryController::PlaySequenceInCell() {
    Run(StoryScript::InCell());
}

void StoryController::PlaySequenceInCellScene2() {
    Run(StoryScript::InCellScene2());
}

void StoryController::ActivateDebugMode() {
    // With transitions off, the waits are cut to zero. Cues that add these fields to their delay
    // pick up the change through Seconds.
    if (!Transitions) {
        PhoneUnlockDelay = 0;
        TVUnlockDelay = 0;
        StoryLivingRoomStateDelay = 0;
    }
    if (StartPhoneVoid) {
        StartDistortionVoid("PhoneVoid", 0, false);
    }
    for (std::size_t k = 0; k < ButtonsToActivateOnStart.size(); ++k) {
        // The buttons unlock one second apart: the first after 1 s, the second after 2 s, the
        // third after 3 s.
        UnlockButton(ButtonsToActivateOnStart[k], static_cast<float>(k + 1));
    }
    if (SellModeActiveImmediate) {
        ActivateSellMode();
    }
    if (ItemsSoldImmediate) {
        // Selling each entry brings the count to the list's size, so the last one sends
        // ALL_ITEMS_SOLD. An empty list sells nothing and sends no event.
        for (SellAction& entry : ItemsToSell) {
            Sell(entry);
        }
    }
    if (StartDistortionVoidImmediate) {
        StartDistortionVoid("DistortionVoidLivingRoom", 0, true);
    }
    if (EnableDebugNav) {
        // Here 1.0f is the payload and 0 the delay, whereas Start sends HIDE_DEBUG_MENU with no
        // payload and a delay of 1 s.
        Delayed(AppEvents::SHOW_DEBUG_MENU, 1.0f, 0);
    }
}

void StoryController::BindFields(Engine::FieldBinder& aFields) {
    // Only SkyboxMaterial is required, as Awake sets its colour straight away.
    aFields.Field("StartState", &StoryController::StartState)
        .Field("GlobalLightOn", &StoryController::GlobalLightOn)
        .Field("StoryLivingRoomStateDelay", &StoryController::StoryLivingRoomStateDelay)
        .Field("TickerTape", &StoryController::TickerTape)
        .Field("PhoneUnlockDelay", &StoryController::PhoneUnlockDelay)
        .Field("TVUnlockDelay", &StoryController::TVUnlockDelay)
        .Field("PhoneLayDownDelay", &StoryController::PhoneLayDownDelay)
        .Field("SellSequenceDelayAfterPhoneLayDown",
               &StoryController::SellSequenceDelayAfterPhoneLayDown)
        .Field("ItemsToSell", &StoryController::ItemsToSell)
        .Field("Debug", &StoryController::Debug)
        .Field("Transitions", &StoryController::Transitions)
        .Field("StartPhoneVoid", &StoryController::StartPhoneVoid)
        .Field("SupressStartStateAudio", &StoryController::SupressStartStateAudio)
        .Field("SellModeActiveImmediate", &StoryController::SellModeActiveImmediate)
        .Field("EnableDebugNav", &StoryController::EnableDebugNav)
        .Field("ItemsSoldImmediate", &StoryController::ItemsSoldImmediate)
        .Field("StartDistortionVoidImmediate", &StoryController::StartDistortionVoidImmediate)
        .Field("ButtonsToActivateOnStart", &StoryController::ButtonsToActivateOnStart)
        .RequiredField("SkyboxMaterial", &StoryController::SkyboxMaterial)
        .Field("IntroCanvas", &StoryController::IntroCanvas);
}
