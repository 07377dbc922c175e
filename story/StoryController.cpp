#include "story/StoryController.h"

#include "audio/AudioController.h"
#include "engine/ComponentRegistry.h"
#include "engine/Errors.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Platform.h"
#include "engine/ProcessState.h"
#include "engine/SceneManager.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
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
#include <functional>
#include <map>

using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::PayloadAs;
using Korvel::Events::StateEvents;
using Korvel::Ostmere::StoryStates;
using Korvel::UserInterface::UIEvent;

namespace {
Engine::Ref<StoryController> gInstance;
const bool kReset = Engine::ProcessState::OnReset([] { gInstance = nullptr; });
const bool kRegistered =
    Engine::ComponentRegistry::Register<StoryController>("StoryController")
        .Field("StartState", &StoryController::StartState)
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

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr int kFrameRate = 60;
constexpr float kMonolithFade = 2.0f;

// The listeners added at creation, in their order.
const std::string* const kListenedEvents[] = {
    &AppEvents::STARTUP_CMD,    &StoryEvents::SET_LIGHT_STATE, &StoryEvents::LIGHT_FLICKER,
    &StateEvents::STATE_CHANGE, &StoryEvents::START_SELL_MODE, &StoryEvents::ALL_ITEMS_SOLD,
    &UIEvent::ACTION,
};
} // namespace

StoryController* StoryController::Ins() {
    return gInstance.Get();
}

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
    Korvel::View::RegisterTransitionsSetting(*this, [this] { return Transitions; });
    Engine::Platform::SetTargetFrameRate(kFrameRate);
    SetEnvironmentColor(kBlack);
    for (const std::string* event : kListenedEvents) {
        EventDispatcher::Ins().AddEventListener(*event, {this, &StoryController::HandleEvents});
    }
}

void StoryController::Start() {
    SetGlobalLightOn(false, 0.0f);
    if (!Debug) {
        Transitions = true;
        Delayed(AppEvents::HIDE_DEBUG_MENU, {}, 1.0f);
    } else {
        ActivateDebugMode();
    }
}

void StoryController::OnDestroy() {
    Engine::Timers::CancelAll();
    Engine::Tweens::KillAll();
    for (const std::string* event : kListenedEvents) {
        EventDispatcher::Ins().RemoveEventListener(*event, {this, &StoryController::HandleEvents});
    }
}

glm::vec4 StoryController::EnvironmentColor() const {
    if (!SkyboxMaterial) {
        throw Engine::MissingObjectError("StoryController: SkyboxMaterial is not set");
    }
    return SkyboxMaterial->Color();
}

void StoryController::SetEnvironmentColor(const glm::vec4& aColor) {
    if (!SkyboxMaterial) {
        throw Engine::MissingObjectError("StoryController on \"" + GetGameObject().Path() +
                                         "\": SkyboxMaterial is not set");
    }
    SkyboxMaterial->SetColor(aColor);
}

void StoryController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == AppEvents::STARTUP_CMD) {
        const auto& states = StoryStates::All;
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
        if (!lightOn) {
            throw Engine::MissingObjectError("SET_LIGHT_STATE needs a bool payload");
        }
        SetEnvironmentColor(*lightOn ? kWhite : kBlack);
    } else if (aEventType == StoryEvents::LIGHT_FLICKER) {
        LightFlicker(PayloadAs<std::string>(aData));
    } else if (aEventType == StoryEvents::START_SELL_MODE) {
        SetAudioVolume("TV_news_item", 1.0f, 0.0f, 0.0f);
        ActivateSellMode();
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
    static const std::map<std::string, std::function<void(StoryController&)>> kStates = {
        {StoryStates::START,
         [](StoryController& s) {
             s.SetGlobalLightOn(false, 0);
             s.UnlockButton("clock", 4);
             s.PlayAudio("clock_tick", 0, 0);
             if (auto* clock = Korvel::Utils::Clock::Clock::Instance()) {
                 clock->Reset();
             } else {
                 throw Engine::MissingObjectError("START needs an active Clock in the scene");
             }
         }},
        {StoryStates::STORY_INTRO,
         [](StoryController& s) {
             s.StopAudio("clock_tick", 0, 0);
             s.PlayAudio("piano_muziek", 1, 0);
             s.SetGlobalLightOn(true, 1);
             s.After(1.0f,
                     [](StoryController& d) { d.IntroCanvas->GetGameObject().SetActive(false); });
             s.SetState(StoryStates::STORY_LIVING_ROOM, s.StoryLivingRoomStateDelay);
         }},
        {StoryStates::STORY_LIVING_ROOM,
         [](StoryController& s) {
             s.SetGlobalLightOn(true, 0);
             s.PlayAudio("scene1_het_is_al_twee_uur", 0, 0);
             s.UnlockButton("tv", s.TVUnlockDelay);
         }},
        {StoryStates::STORY_LIVING_ROOM_END,
         [](StoryController& s) {
             s.TimeJump(21600, 10, 5);
             s.StopDistortionVoid("DistortionVoidLivingRoom", 4);
             s.StartVoid("VoidFotoDochter", 10, 0.21f, 0.66f, 0.9f, "void1", 7, true, true);
             s.SetGlobalLightOn(false, 3);
             s.Delayed(StoryEvents::HIDE_WALLS, {}, 5);
             s.SetState(StoryStates::STORY_BETWEEN_LIVINGROOM_AND_KITCHEN, 18);
         }},
        {StoryStates::STORY_BETWEEN_LIVINGROOM_AND_KITCHEN,
         [](StoryController& s) {
             s.PlayAudio("breath_frantic", 2, 3);
             s.Delayed(StoryEvents::SHOW_WALLS, {}, 3);
             s.SetState(StoryStates::STORY_KITCHEN, 4);
             s.EndVoid(4);
         }},
        {StoryStates::STORY_KITCHEN,
         [](StoryController& s) {
             s.SetGlobalLightOn(true, 4);
             s.StartDistortionVoid("DistortionVoidKitchen", 12, true);
             s.PlayAudio("vogels_fluiten", 10, 6);
             s.StopAudio("breath_frantic", 10, 3);
             s.StopAudio("heartbeat_normal", 10, 2);
             s.UnlockButton("dochter", 12);
         }},
        {StoryStates::STORY_KITCHEN_WIFE,
         [](StoryController& s) {
             s.PlayAudio("kloppen_deur", 0, 0);
             s.PlayAudio("scene11_kelto_doe_deur_open", 1, 0);
             s.PlayAudio("heartbeat_fast", 8, 10);
             s.PlayAudio("scene12_mama_komt_tussen_ons_in", 18, 0);
             s.HideElement("vrouw_achter_raam", 18);
             s.SetState(StoryStates::STORY_KITCHEN_POLICE, 40);
         }},
        {StoryStates::STORY_KITCHEN_POLICE,
         [](StoryController& s) {
             s.ShowElement("vrouw_achter_raam", 0);
             s.PlayAudio("scene_politie", 1, 0);
             s.StartVoid("VoidInKeukenCompleet", 10, 0, 1, 0, "", 6, false, false);
             s.SetAudioVolume("breath_frantic", 0.2f, 0, 4);
             s.SetState(StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL, 14);
             s.SetGlobalLightOn(false, 14);
         }},
        {StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL,
         [](StoryController& s) {
             s.StopDistortionVoid("DistortionVoidKitchen", 4);
             s.SetState(StoryStates::STORY_CELL, 10);
         }},
        {StoryStates::STORY_CELL,
         [](StoryController& s) {
             s.EndVoid(0);
             s.SetGlobalLightOn(false, 0);
             s.SetGlobalLightOn(true, 4);
             s.StopAudio("breath_frantic", 3, 3);
             s.PauseAudio("heartbeat_fast", 18, 3);
             s.PlaySequenceInCell();
         }},
        {StoryStates::STORY_CELL_LEAVE,
         [](StoryController& s) {
             s.PlayAudio("eindmuziek", 0, 3);
             s.SetState(StoryStates::STORY_END_KELTO, 10);
             s.PlayAudio("kelto_eind", 10, 0);
         }},
        {StoryStates::STORY_END_KELTO,
         [](StoryController& s) {
             s.UnlockButton("spekbokkie", 0);
             s.SetGlobalLightOn(true, 0);
             s.SetState(StoryStates::STORY_END, 20);
         }},
        {StoryStates::STORY_END,
         [](StoryController& s) {
             s.SetGlobalLightOn(true, 0);
             s.SetState(StoryStates::STORY_END_KELTO2, 30);
         }},
        {StoryStates::STORY_END_KELTO2,
         [](StoryController& s) {
             s.SetGlobalLightOn(false, 0);
             s.After(12.0f, [](StoryController& d) { d.Restart(); });
         }},
    };
    if (auto row = kStates.find(*aState); row != kStates.end()) {
        row->second(*this);
    }
}

void StoryController::HandleUIEvent(const std::optional<std::string>& aID) {
    if (_sellMode) {
        HandleUIInSellMode(aID);
        return;
    }
    if (!aID) {
        return;
    }
    static const std::map<std::string, std::function<void(StoryController&)>> kActions = {
        {"clock", [](StoryController& s) { s.SetState(StoryStates::STORY_INTRO, 0); }},
        {"tv", [](StoryController& s) { s.PlaySequenceWatchingTheNews(); }},
        {"phone_op_tafel",
         [](StoryController& s) {
             s.HideReticle(0);
             s.PlayAudio("scene4_die_boot", 8, 0);
             s.StopDistortionVoid("PhoneVoid", 0);
         }},
        {"right_boat", [](StoryController& s) { s.PlaySequenceAfterFindingBoat(); }},
        {"start_story", [](StoryController& s) { s.SetState(StoryStates::START, 0); }},
        {"foto_dochter",
         [](StoryController& s) { s.SetState(StoryStates::STORY_LIVING_ROOM_END, 0); }},
        {"dochter", [](StoryController& s) { s.PlaySequenceKeuken(); }},
        {"cell_door",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.PlaySequenceInCellScene2();
         }},
        {"spekbokkie", [](StoryController& s) { s.PlayAudio("scream", 0, 0); }},
        {"naar_woonkamer",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.SetState(StoryStates::STORY_LIVING_ROOM, 0);
         }},
        {"naar_keuken_direct",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.SetState(StoryStates::STORY_KITCHEN, 0);
         }},
        {"naar_keuken",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.SetState(StoryStates::STORY_LIVING_ROOM_END, 0);
         }},
        {"naar_cel",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.SetState(StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL, 0);
         }},
        {"naar_eind",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.SetState(StoryStates::STORY_END, 0);
         }},
        {"activeer_telefoon",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.HidePaint("kind_tv", 0);
             s.UnlockButton("phone_op_tafel", 0);
         }},
        {"activeer_verkoopmodus",
         [](StoryController& s) {
             s.KillRunningStoryElements();
             s.PlaySellObjectsSequence();
         }},
        {"activeer_debug",
         [](StoryController&) {
             EventDispatcher::Ins().DispatchEvent(AppEvents::SHOW_DEBUG_MENU);
         }},
    };
    if (auto row = kActions.find(*aID); row != kActions.end()) {
        row->second(*this);
    }
}

void StoryController::HandleUIInSellMode(const std::optional<std::string>& aID) {
    if (!aID) {
        return;
    }
    for (SellAction& entry : ItemsToSell) {
        if (entry.ItemToSell == *aID) {
            Sell(entry);
            return;
        }
    }
}

void StoryController::SetState(const std::optional<std::string>& aState, float aDelay) {
    Delayed(StateEvents::SET_STATE, aState ? std::any(*aState) : std::any(), aDelay);
}

void StoryController::SetGlobalLightOn(bool aLightOn, float aDelay) {
    if (aLightOn == GlobalLightOn) {
        return;
    }
    GlobalLightOn = aLightOn;
    Delayed(StoryEvents::SET_LIGHT_STATE, aLightOn, aDelay);
}

void StoryController::LightFlicker(const std::optional<std::string>& aState) {
    SetGlobalLightOn(true, 0);
    After(0.2f, [](StoryController& d) { d.LightOff(); });
    After(0.3f, [](StoryController& d) { d.LightOn(); });
    if (aState) {
        After(0.4f, [state = *aState](StoryController& d) { d.SetState(state, 0); });
    }
}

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

void StoryController::StartVoid(const std::string& aVoidId, float aBreathInterval,
                                float aBreathTweenStart, float aBreathTweenEnd,
                                float aPulseInterval, const std::string& aVoidAudioId, float aDelay,
                                bool aLoop, bool aHideOtherVoids) {
    auto record = std::make_unique<VoidAnimationProperties>();
    record->VoidId = aVoidId;
    record->BreathInterval = aBreathInterval;
    record->BreathTweenStart = aBreathTweenStart;
    record->BreathTweenEnd = aBreathTweenEnd;
    record->VoidAudioId = aVoidAudioId;
    record->PulseInterval = aPulseInterval;
    record->Loop = aLoop;
    record->EndCurrentVoid = aHideOtherVoids;
    Delayed(StoryEvents::START_VOID, record.get(), aDelay);
    _voidRequests.push_back(std::move(record));
}

void StoryController::EndVoid(float aDelay) {
    Delayed(StoryEvents::END_VOID, {}, aDelay);
}

void StoryController::StartDistortionVoid(const std::string& aId, float aDelay, bool aPlayAudio) {
    if (aPlayAudio) {
        PlayAudio("monolith", aDelay, kMonolithFade);
    }
    Delayed(StoryEvents::START_DISTORTION_VOID, aId, aDelay);
}

void StoryController::StopDistortionVoid(const std::string& aId, float aDelay) {
    StopAudio("monolith", aDelay, kMonolithFade);
    Delayed(StoryEvents::STOP_DISTORTION_VOID, aId, aDelay);
}

void StoryController::TimeJump(float aJumpSeconds, float aAnimationDuration, float aDelay) {
    PlayAudio("clock_tick", 0, 0);
    StopAudio("clock_tick", aDelay, 0);
    PlayAudio("time_warp", 0, 0);
    auto* clock = Korvel::Utils::Clock::Clock::Instance();
    if (!clock) {
        throw Engine::MissingObjectError("TimeJump needs an active Clock in the scene");
    }
    clock->TimeJump(aJumpSeconds, aAnimationDuration, aDelay);
}

void StoryController::KillRunningStoryElements() {
    EndVoid(0);
    StopAllAudio();
    Engine::Timers::CancelAll();
}

void StoryController::Restart() {
    Engine::SceneManager::LoadScene(Engine::SceneManager::ActiveSceneName());
}

void StoryController::PlaySequenceWatchingTheNews() {
    EventDispatcher::Ins().DispatchEvent(StoryEvents::START_NEWS_BROADCAST);
    After(5.0f, [](StoryController& d) {
        ::TickerTape& ticker = d.TickerTape.Require();
        ticker.GetGameObject().SetActive(true);
        auto* renderer = ticker.GetComponent<Engine::MeshRenderer>();
        if (!renderer) {
            throw Engine::MissingObjectError("the TickerTape on \"" +
                                             ticker.GetGameObject().Path() +
                                             "\" has no MeshRenderer to enable");
        }
        renderer->Enabled = true;
    });
    PlayAudio("TV_aan", 0, 0);
    PlayAudio("TV_news_item", 0.5f, 0);
    PlayAudio("scene2_wat_is_dit_verschikkelijk", 12, 0);
    ShowPaint("kind_tv", 24);
    HidePaint("tv", 22);
    PlayAudio("heartbeat_normal", 20, 4);
    PlayAudio("scene3_wat_ben_ik_opgejaagd", 59, 0);
    StartVoid("VoidAchterBank", 10, 0.21f, 0.66f, 0.9f, "void1", 21, true, true);
    HidePaint("kind_tv", 104);
    UnlockButton("phone_op_tafel", 107);
    StartDistortionVoid("PhoneVoid", 107, false);
}

void StoryController::PlaySequenceAfterFindingBoat() {
    EventDispatcher::Ins().DispatchEvent(StoryEvents::SHOW_BOAT_PAGE);
    Delayed(StoryEvents::LAY_PHONE_ON_TABLE, {}, PhoneLayDownDelay);
    Delayed(StoryEvents::HIDE_PAINT, std::string("phone_op_tafel"), PhoneLayDownDelay);
    After(PhoneLayDownDelay + SellSequenceDelayAfterPhoneLayDown,
          [](StoryController& d) { d.PlaySellObjectsSequence(); });
    ShowReticle(PhoneLayDownDelay + 2);
}

void StoryController::PlaySellObjectsSequence() {
    PlayAudio("scene5_hoe_kom_ik_aan", 0, 0);
    EndVoid(4);
    StartDistortionVoid("DistortionVoidLivingRoom", 4, true);
    StopAudio("heartbeat_normal", 7, 1);
    PlayAudio("heartbeat_fast", 7, 4);
    ActivateSellMode();
}

void StoryController::ActivateSellMode() {
    _sellMode = true;
    for (const SellAction& entry : ItemsToSell) {
        UnlockButton(entry.ItemToSell, entry.UnlockDelay);
    }
}

void StoryController::Sell(SellAction& aSellAction) {
    EventDispatcher::Ins().DispatchEvent(StoryEvents::SELL, &aSellAction);
    PlayAudio("sell_" + aSellAction.ItemToSell, 0, 0);
    ++_itemsSold;
    if (_itemsSold >= static_cast<int>(ItemsToSell.size())) {
        _sellMode = false;
        EventDispatcher::Ins().DispatchEvent(StoryEvents::ALL_ITEMS_SOLD);
    }
}

void StoryController::PlaySequenceItemsSold() {
    PlayAudio("scene6_kelto_midden_in_de_nacht", 1, 0);
    PlayAudio("scene7_wat_een_gezeik", 13, 0);
    PlayAudio("scene8_zo_alles_in_de_schuur", 30, 0);
    UnlockButton("foto_dochter", 67);
}

void StoryController::PlaySequenceKeuken() {
    PlayAudio("scene10_eet_maar_mandarijntje", 0, 0);
    SetState(StoryStates::STORY_KITCHEN_WIFE, 17);
}

void StoryController::PlaySequenceInCell() {
    StartVoid("VoidInCel", 10, 1, 0, 0.9f, "void1", 0, false, true);
    Delayed(StoryEvents::CLOSE_CELL_DOOR, {}, 4);
    PlayAudio("cel_deur_dichtslaan", 6.2f, 0);
    PlayAudio("cel_next_door", 0, 2);
    PlayAudio("scene13_wat_doe_ik_hier", 6, 0);
    PlayAudio("scene14_de_medicijnen_helpen_wel", 56, 0);
    UnlockButton("cell_door", 74);
}

void StoryController::PlaySequenceInCellScene2() {
    HidePaint("cell_door", 0);
    SetState(StoryStates::STORY_CELL_DOOR_OPEN, 0);
    PlayAudio("cel_deur_openen", 0, 0);
    Delayed(StoryEvents::OPEN_CELL_DOOR, {}, 0);
    PlayAudio("scene15_hoi_kelto_wij_zijn_het", 2, 0);
    PlayAudio("scene16_het_spijt_me_zo", 11, 0);
    PlayAudio("scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar", 20, 0);
    SetState(StoryStates::STORY_CELL_LEAVE, 46);
}

void StoryController::ActivateDebugMode() {
    if (!Transitions) {
        PhoneUnlockDelay = 0;
        TVUnlockDelay = 0;
        StoryLivingRoomStateDelay = 0;
    }
    if (StartPhoneVoid) {
        StartDistortionVoid("PhoneVoid", 0, false);
    }
    for (std::size_t k = 0; k < ButtonsToActivateOnStart.size(); ++k) {
        UnlockButton(ButtonsToActivateOnStart[k], static_cast<float>(k + 1));
    }
    if (SellModeActiveImmediate) {
        ActivateSellMode();
    }
    if (ItemsSoldImmediate) {
        for (SellAction& entry : ItemsToSell) {
            Sell(entry);
        }
    }
    if (StartDistortionVoidImmediate) {
        StartDistortionVoid("DistortionVoidLivingRoom", 0, true);
    }
    if (EnableDebugNav) {
        Delayed(AppEvents::SHOW_DEBUG_MENU, 1.0f, 0);
    }
}

// Referenced by RegisterStoryComponents(), so that the registrations above are linked in.
void LinkStoryControllerRegistrations() {}
