/*
 * Holds the story as constant tables and hands out references to them. The small helpers at the
 * top turn a few arguments into a Cue, and the tables are written in terms of those helpers and
 * the plain cue structs. Control passes between the tables by name: a cue sets a state or unlocks
 * a button, and that name is the key of the next row to be found. Sequences are reached through
 * the controller's member functions that Call and CallAfter cues point to. The tables are filled
 * during static initialisation, so static initialisers elsewhere must not read them.
 */
#include "story/StoryScript.h"

#include "framework/AppEvents.h"
#include "framework/StoryEvents.h"
#include "story/StoryController.h"
#include "story/StoryStates.h"

#include <algorithm>

namespace StoryScript {
namespace {

using Korvel::Events::AppEvents;
using Korvel::Ostmere::StoryStates;

// A plain number converts to a Delay with both fields null, which is why the rows can write 4 as
// well as {0, &StoryController::TVUnlockDelay}.
Cue ToState(const std::string& aState, Delay aAt) {
    return SetState{aState, aAt};
}
Cue LightOn(bool aOn, Delay aAt) {
    return Light{aOn, aAt};
}
// The delay comes before the fade: Play("breath_frantic", 2, 3) starts after 2 seconds with fade
// time 3. Volume cues put the level ahead of both.
Cue Play(const std::string& aAudioId, Delay aAt, float aFadeTime) {
    return Audio{AudioOp::PLAY, aAudioId, aAt, aFadeTime};
}
Cue Pause(const std::string& aAudioId, Delay aAt, float aFadeTime) {
    return Audio{AudioOp::PAUSE, aAudioId, aAt, aFadeTime};
}
Cue Stop(const std::string& aAudioId, Delay aAt, float aFadeTime) {
    return Audio{AudioOp::STOP, aAudioId, aAt, aFadeTime};
}
// The cue keeps the address of the event name, not a copy, so building the tables does not depend
// on the event strings being initialised first.
Cue ShowElement(const std::string& aElementId, Delay aAt) {
    return Element{&StoryEvents::SHOW_ELEMENT, aElementId, aAt};
}
Cue HideElement(const std::string& aElementId, Delay aAt) {
    return Element{&StoryEvents::HIDE_ELEMENT, aElementId, aAt};
}
Cue ShowPaint(const std::string& aElementId, Delay aAt) {
    return Element{&StoryEvents::SHOW_PAINT, aElementId, aAt};
}
Cue HidePaint(const std::string& aElementId, Delay aAt) {
    return Element{&StoryEvents::HIDE_PAINT, aElementId, aAt};
}
// Takes no void id, unlike the cue that stops a distortion void.
Cue EndVoid(Delay aAt) {
    return Signal{&StoryEvents::END_VOID, aAt};
}
Cue Void(VoidAnimationProperties aProperties, Delay aAt) {
    return StartVoid{std::move(aProperties), aAt};
}
// Stands first in each row that uses it. Cues run in order, so it clears what was pending before
// the row adds cues of its own.
Cue KillRunning() {
    return KillRunningStoryElements{};
}

// The story's two breathing voids share their breath.
VoidAnimationProperties BreathingVoid(const std::string& aVoidId) {
    // Designated initialisers have to follow the order in which the struct declares its fields.
    return {.VoidId = aVoidId,
            .VoidAudioId = "void1",
            .BreathInterval = 10,
            .BreathTweenStart = 0.21f,
            .BreathTweenEnd = 0.66f,
            .PulseInterval = 0.9f,
            .Loop = true,
            .EndCurrentVoid = true};
}

// A row's delays all count from its own call, and its cues are listed in call order, not by time:
// STORY_LIVING_ROOM_END names the void at 7 before the light at 3. States chain through their
// SetState cues, so delays add up: STORY_KITCHEN_WIFE reaches STORY_CELL after 40 + 14 + 10 = 64
// seconds. Changing one delay shifts everything further down the chain.
const std::vector<Row> kStateRows = {
    {StoryStates::START,
     {LightOn(false, 0), Unlock{"clock", 4}, Play("clock_tick", 0, 0),
      Call{&StoryController::ResetClock}}},
    {StoryStates::STORY_INTRO,
     {Stop("clock_tick", 0, 0), Play("piano_muziek", 1, 0), LightOn(true, 1),
      CallAfter{1, &StoryController::HideIntroCanvas},
      ToState(StoryStates::STORY_LIVING_ROOM, {0, &StoryController::StoryLivingRoomStateDelay})}},
    {StoryStates::STORY_LIVING_ROOM,
     {LightOn(true, 0), Play("scene1_het_is_al_twee_uur", 0, 0),
      Unlock{"tv", {0, &StoryController::TVUnlockDelay}}}},
    {StoryStates::STORY_LIVING_ROOM_END,
     {TimeJump{21600, 10, 5}, StopDistortionVoid{"DistortionVoidLivingRoom", 4},
      Void(BreathingVoid("VoidFotoDochter"), 7), LightOn(false, 3),
      Signal{&StoryEvents::HIDE_WALLS, 5},
      ToState(StoryStates::STORY_BETWEEN_LIVINGROOM_AND_KITCHEN, 18)}},
    {StoryStates::STORY_BETWEEN_LIVINGROOM_AND_KITCHEN,
     {Play("breath_frantic", 2, 3), Signal{&StoryEvents::SHOW_WALLS, 3},
      ToState(StoryStates::STORY_KITCHEN, 4), EndVoid(4)}},
    {StoryStates::STORY_KITCHEN,
     {LightOn(true, 4), StartDistortionVoid{"DistortionVoidKitchen", 12, true},
      Play("vogels_fluiten", 10, 6), Stop("breath_frantic", 10, 3), Stop("heartbeat_normal", 10, 2),
      Unlock{"dochter", 12}}},
    {StoryStates::STORY_KITCHEN_WIFE,
     {Play("kloppen_deur", 0, 0), Play("scene11_kelto_doe_deur_open", 1, 0),
      Play("heartbeat_fast", 8, 10), Play("scene12_mama_komt_tussen_ons_in", 18, 0),
      HideElement("vrouw_achter_raam", 18), ToState(StoryStates::STORY_KITCHEN_POLICE, 40)}},
    {StoryStates::STORY_KITCHEN_POLICE,
     {ShowElement("vrouw_achter_raam", 0), Play("scene_politie", 1, 0),
      Void({.VoidId = "VoidInKeukenCompleet",
            .VoidAudioId = "",
            .BreathInterval = 10,
            .BreathTweenStart = 0,
            .BreathTweenEnd = 1,
            .PulseInterval = 0,
            .Loop = false,
            .EndCurrentVoid = false},
           6),
      Volume{"breath_frantic", 0.2f, 0, 4},
      ToState(StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL, 14), LightOn(false, 14)}},
    {StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL,
     {StopDistortionVoid{"DistortionVoidKitchen", 4}, ToState(StoryStates::STORY_CELL, 10)}},
    {StoryStates::STORY_CELL,
     {EndVoid(0), LightOn(false, 0), LightOn(true, 4), Stop("breath_frantic", 3, 3),
      Pause("heartbeat_fast", 18, 3), Call{&StoryController::PlaySequenceInCell}}},
    {StoryStates::STORY_CELL_LEAVE,
     {Play("eindmuziek", 0, 3), ToState(StoryStates::STORY_END_KELTO, 10),
      Play("kelto_eind", 10, 0)}},
    {StoryStates::STORY_END_KELTO,
     {Unlock{"spekbokkie", 0}, LightOn(true, 0), ToState(StoryStates::STORY_END, 20)}},
    {StoryStates::STORY_END, {LightOn(true, 0), ToState(StoryStates::STORY_END_KELTO2, 30)}},
    {StoryStates::STORY_END_KELTO2, {LightOn(false, 0), CallAfter{12, &StoryController::Restart}}},
};

// The first nine are the story's hotspots; the rest is the debug navigation, which jumps after
// cancelling everything pending.
const std::vector<Row> kActionRows = {
    {"clock", {ToState(StoryStates::STORY_INTRO, 0)}},
    {"tv", {Call{&StoryController::PlaySequenceWatchingTheNews}}},
    {"phone_op_tafel",
     {Signal{&AppEvents::HIDE_RETICLE, 0}, Play("scene4_die_boot", 8, 0),
      StopDistortionVoid{"PhoneVoid", 0}}},
    {"right_boat", {Call{&StoryController::PlaySequenceAfterFindingBoat}}},
    {"start_story", {ToState(StoryStates::START, 0)}},
    {"foto_dochter", {ToState(StoryStates::STORY_LIVING_ROOM_END, 0)}},
    {"dochter", {Call{&StoryController::PlaySequenceKeuken}}},
    {"cell_door", {KillRunning(), Call{&StoryController::PlaySequenceInCellScene2}}},
    {"spekbokkie", {Play("scream", 0, 0)}},
    {"naar_woonkamer", {KillRunning(), ToState(StoryStates::STORY_LIVING_ROOM, 0)}},
    {"naar_keuken_direct", {KillRunning(), ToState(StoryStates::STORY_KITCHEN, 0)}},
    {"naar_keuken", {KillRunning(), ToState(StoryStates::STORY_LIVING_ROOM_END, 0)}},
    {"naar_cel", {KillRunning(), ToState(StoryStates::STORY_BETWEEN_KITCHEN_AND_CELL, 0)}},
    {"naar_eind", {KillRunning(), ToState(StoryStates::STORY_END, 0)}},
    {"activeer_telefoon", {KillRunning(), HidePaint("kind_tv", 0), Unlock{"phone_op_tafel", 0}}},
    {"activeer_verkoopmodus", {KillRunning(), Call{&StoryController::PlaySellObjectsSequence}}},
    {"activeer_debug", {Now{&AppEvents::SHOW_DEBUG_MENU}}},
};

// Delays count from the start of the sequence. The kind_tv paint shows at 24 and hides at 104, so
// it stays 80 seconds, and the phone unlocks 3 seconds later together with PhoneVoid. That id must
// match the one stopped by the phone_op_tafel row. The breathing void started at 21 is left
// running here; kSellObjects has the cue that ends it.
const Cues kWatchingTheNews = {
    Now{&StoryEvents::START_NEWS_BROADCAST},
    CallAfter{5, &StoryController::ShowTickerTape},
    Play("TV_aan", 0, 0),
    Play("TV_news_item", 0.5f, 0),
    Play("scene2_wat_is_dit_verschikkelijk", 12, 0),
    ShowPaint("kind_tv", 24),
    HidePaint("tv", 22),
    Play("heartbeat_normal", 20, 4),
    Play("scene3_wat_ben_ik_opgejaagd", 59, 0),
    Void(BreathingVoid("VoidAchterBank"), 21),
    HidePaint("kind_tv", 104),
    Unlock{"phone_op_tafel", 107},
    StartDistortionVoid{"PhoneVoid", 107, false},
};

// The timing hangs on the configured lay-down delay. If that is 5 and the sell delay 3, the phone
// is laid down and its paint hidden at 5, the reticle returns at 7 and selling starts at 8. The
// reticle was hidden by the phone_op_tafel row, so dropping the last cue would leave it without
// its counterpart.
const Cues kAfterFindingBoat = {
    Now{&StoryEvents::SHOW_BOAT_PAGE},
    Signal{&StoryEvents::LAY_PHONE_ON_TABLE, {0, &StoryController::PhoneLayDownDelay}},
    HidePaint("phone_op_tafel", {0, &StoryController::PhoneLayDownDelay}),
    CallAfter{{0, &StoryController::PhoneLayDownDelay,
               &StoryController::SellSequenceDelayAfterPhoneLayDown},
              &StoryController::PlaySellObjectsSequence},
    Signal{&AppEvents::SHOW_RETICLE, {2, &StoryController::PhoneLayDownDelay}},
};

// The void ends and the distortion void starts at the same moment, 4. At 7 the normal heartbeat
// fades out over 1 while the fast one fades in over 4. Sell mode is a Call, so it begins at once
// although it is listed last. STORY_LIVING_ROOM_END stops the distortion void by this same id.
const Cues kSellObjects = {
    Play("scene5_hoe_kom_ik_aan", 0, 0),
    EndVoid(4),
    StartDistortionVoid{"DistortionVoidLivingRoom", 4, true},
    Stop("heartbeat_normal", 7, 1),
    Play("heartbeat_fast", 7, 4),
    Call{&StoryController::ActivateSellMode},
};

// Enters sell mode without the voice, heartbeat and void cues of kSellObjects, and sets the news
// sound to full level at once.
const Cues kSellModeRequest = {
    Volume{"TV_news_item", 1, 0, 0},
    Call{&StoryController::ActivateSellMode},
};

// The unlock at 67 carries the story on: selecting foto_dochter leads to STORY_LIVING_ROOM_END.
const Cues kItemsSold = {
    Play("scene6_kelto_midden_in_de_nacht", 1, 0),
    Play("scene7_wat_een_gezeik", 13, 0),
    Play("scene8_zo_alles_in_de_schuur", 30, 0),
    Unlock{"foto_dochter", 67},
};

// The state change at 17 leaves time for the spoken line, since the next row starts with a knock
// at 0.
const Cues kKeuken = {
    Play("scene10_eet_maar_mandarijntje", 0, 0),
    ToState(StoryStates::STORY_KITCHEN_WIFE, 17),
};

// The breath tween runs from 1 to 0, the reverse of the police scene's void. The door is told to
// close at 4 and its slam sounds at 6.2, 2.2 seconds into the movement. Unlocking cell_door at 74
// is what lets the player continue.
const Cues kInCell = {
    Void({.VoidId = "VoidInCel",
          .VoidAudioId = "void1",
          .BreathInterval = 10,
          .BreathTweenStart = 1,
          .BreathTweenEnd = 0,
          .PulseInterval = 0.9f,
          .Loop = false,
          .EndCurrentVoid = true},
         0),
    Signal{&StoryEvents::CLOSE_CELL_DOOR, 4},
    Play("cel_deur_dichtslaan", 6.2f, 0),
    Play("cel_next_door", 0, 2),
    Play("scene13_wat_doe_ik_hier", 6, 0),
    Play("scene14_de_medicijnen_helpen_wel", 56, 0),
    Unlock{"cell_door", 74},
};

// STORY_CELL_DOOR_OPEN has no row in kStateRows, so entering it adds no cues and this sequence
// supplies the whole scene, up to the change of state at 46.
const Cues kInCellScene2 = {
    HidePaint("cell_door", 0),
    ToState(StoryStates::STORY_CELL_DOOR_OPEN, 0),
    Play("cel_deur_openen", 0, 0),
    Signal{&StoryEvents::OPEN_CELL_DOOR, 0},
    Play("scene15_hoi_kelto_wij_zijn_het", 2, 0),
    Play("scene16_het_spijt_me_zo", 11, 0),
    Play("scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar", 20, 0),
    ToState(StoryStates::STORY_CELL_LEAVE, 46),
};

} // namespace

const std::vector<Row>& StateRows() {
    return kStateRows;
}

const std::vector<Row>& ActionRows() {
    return kActionRows;
}

// Compares keys exactly, one by one, so with duplicate keys the first row wins. The result points
// into aRows: it must not be used after that vector is gone or changed, so don't pass a temporary.
const Row* Find(const std::vector<Row>& aRows, const std::string& aKey) {
    auto row = std::find_if(aRows.begin(), aRows.end(),
                            [&aKey](const Row& aRow) { return aRow.Key == aKey; });
    return row == aRows.end() ? nullptr : &*row;
}

// This and the accessors below return the table itself, not a copy, so the reference can be kept
// while the program runs.
const Cues& WatchingTheNews() {
    return kWatchingTheNews;
}
const Cues& AfterFindingBoat() {
    return kAfterFindingBoat;
}
const Cues& SellObjects() {
    return kSellObjects;
}
const Cues& SellModeRequest() {
    return kSellModeRequest;
}
const Cues& ItemsSold() {
    return kItemsSold;
}
const Cues& Keuken() {
    return kKeuken;
}
const Cues& InCell() {
    return kInCell;
}
const Cues& InCellScene2() {
    return kInCellScene2;
}

// Sequences come first, then state rows, then action rows, and this order decides where an id
// first appears in the vocabulary. New rows are picked up by the loop, but a new sequence has to
// be added to the list by hand or its ids go missing there.
std::vector<const Cues*> AllCues() {
    std::vector<const Cues*> all = {&kWatchingTheNews, &kAfterFindingBoat, &kSellObjects,
                                    &kSellModeRequest, &kItemsSold,        &kKeuken,
                                    &kInCell,          &kInCellScene2};
    for (const auto* rows : {&kStateRows, &kActionRows}) {
        for (const Row& row : *rows) {
            // The loop variable must stay a reference: with a copied row this address would dangle
            // after the iteration.
            all.push_back(&row.Steps);
        }
    }
    return all;
}

} // namespace StoryScript
