/*
 * Turns two tables of expected cues into one test per row. For a row the test sets the light flag,
 * starts the sources that should be playing, takes a mark, dispatches the event and steps through
 * the row's window. It then strikes each expected cue from the recorded ones, so that a cue
 * missing from the recording and a cue left over in it both fail. The scene is loaded anew for
 * each row.
 */
#include "tests/story/DirectorFixture.h"

#include "framework/EventDispatcher.h"

#include <algorithm>
#include <sstream>

namespace {

using Testing::Cue;

// The fade in STORY_KITCHEN_POLICE is read at 2 s, where 0.8 - 0.6 * 0.75 gives 0.35, then at 4 s
// and 17 s, where 0.2 must have been reached and kept.
struct VolumeCheck {
    std::string Id;
    double Time; // seconds after the trigger
    float Volume;
};

// One row: the trigger, what holds before it, and every cue it must send, with its time
// relative to the trigger. A cue may come up to two frames late (a zero delay is the next
// timer update, and a void plays its sound at the update after its START_VOID).
struct Row {
    std::string Event; // "STATE_CHANGE" or "action"
    std::string Payload;
    // Written to GlobalLightOn, the last requested light. A light request that equals it sends
    // nothing, so the value decides whether a row lists SET_LIGHT_STATE: STORY_LIVING_ROOM starts
    // from false and expects true.
    bool LightBefore;
    // A stop or pause shows up as a cue when its source is playing, so a row that expects one
    // either lists the source here or plays it itself, as STORY_LIVING_ROOM_END does with
    // clock_tick at 0 and 5.
    std::vector<std::string> Playing; // sources playing before the trigger
    // The order is free, since cues are matched by content and time; a cue sent twice has to be
    // listed twice.
    std::vector<Cue> Cues;
    // Has to reach past the last cue by more than the allowed lateness. An empty list with a
    // window of 5 says only that the first five seconds are silent.
    double Window; // seconds observed after the trigger
    std::vector<VolumeCheck> Volumes = {};
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Row; without
// it a failing parameter is printed as raw bytes.
void PrintTo(const Row& aRow, std::ostream* aOut) {
    *aOut << aRow.Event << " " << aRow.Payload;
}

// The payload is given as text whatever its type: a light state is "true" or "false", and a void's
// settings are a single string of words.
Cue Bus(const std::string& aType, const std::string& aPayload, double aTime) {
    return {"bus", aType, aPayload, aTime};
}
Cue Play(const std::string& aId, double aTime) {
    return {"play", aId, "", aTime};
}
Cue Stop(const std::string& aId, double aTime) {
    return {"stop", aId, "", aTime};
}
Cue Pause(const std::string& aId, double aTime) {
    return {"pause", aId, "", aTime};
}

std::string Text(const Cue& aCue) {
    std::ostringstream out;
    out << aCue.Kind << " " << aCue.Name << " [" << aCue.Payload << "] at " << aCue.Time;
    return out.str();
}

// Times count from the state's entry, and the next state appears as a SET_STATE cue: STORY_INTRO
// asks for STORY_LIVING_ROOM at 21 and is watched for 23. The window of STORY_END_KELTO2 stops at
// 11 s, before the scene reloads at 12 s and replaces the director under test. The last four rows
// expect silence, among them a name that is no state, which must be ignored without an error.
const std::vector<Row> kStateRows = {
    {"STATE_CHANGE", "START", false, {}, {Bus("unlock", "clock", 4), Play("clock_tick", 0)}, 6},
    {"STATE_CHANGE",
     "STORY_INTRO",
     false,
     {"clock_tick"},
     {Stop("clock_tick", 0), Play("piano_muziek", 1), Bus("SET_LIGHT_STATE", "true", 1),
      Bus("SET_STATE", "STORY_LIVING_ROOM", 21)},
     23},
    {"STATE_CHANGE",
     "STORY_LIVING_ROOM",
     false,
     {},
     {Bus("SET_LIGHT_STATE", "true", 0), Play("scene1_het_is_al_twee_uur", 0),
      Bus("unlock", "tv", 0)},
     3},
    {"STATE_CHANGE",
     "STORY_LIVING_ROOM_END",
     true,
     {"monolith"},
     {Play("clock_tick", 0), Stop("clock_tick", 5), Play("time_warp", 0), Stop("monolith", 6),
      Bus("STOP_DISTORTION_VOID", "DistortionVoidLivingRoom", 4),
      Bus("START_VOID", "VoidFotoDochter void1 10 0.21 0.66 loop end", 7), Play("void1", 7),
      Bus("SET_LIGHT_STATE", "false", 3), Bus("HIDE_WALLS", "", 5),
      Bus("SET_STATE", "STORY_BETWEEN_LIVINGROOM_AND_KITCHEN", 18)},
     20},
    {"STATE_CHANGE",
     "STORY_BETWEEN_LIVINGROOM_AND_KITCHEN",
     false,
     {},
     {Play("breath_frantic", 2), Bus("SHOW_WALLS", "", 3), Bus("SET_STATE", "STORY_KITCHEN", 4),
      Bus("END_VOID", "", 4)},
     6},
    {"STATE_CHANGE",
     "STORY_KITCHEN",
     false,
     {"breath_frantic", "heartbeat_normal"},
     {Bus("SET_LIGHT_STATE", "true", 4), Play("monolith", 12),
      Bus("START_DISTORTION_VOID", "DistortionVoidKitchen", 12), Play("vogels_fluiten", 10),
      Stop("breath_frantic", 13), Stop("heartbeat_normal", 12), Bus("unlock", "dochter", 12)},
     16},
    {"STATE_CHANGE",
     "STORY_KITCHEN_WIFE",
     true,
     {},
     {Play("kloppen_deur", 0), Play("scene11_kelto_doe_deur_open", 1), Play("heartbeat_fast", 8),
      Play("scene12_mama_komt_tussen_ons_in", 18), Bus("HIDE_ELEMENT", "vrouw_achter_raam", 18),
      Bus("SET_STATE", "STORY_KITCHEN_POLICE", 40)},
     42},
    {"STATE_CHANGE",
     "STORY_KITCHEN_POLICE",
     true,
     {"breath_frantic"},
     {Bus("SHOW_ELEMENT", "vrouw_achter_raam", 0), Play("scene_politie", 1),
      Bus("START_VOID", "VoidInKeukenCompleet - 10 0 1 once keep", 6),
      Bus("SET_STATE", "STORY_BETWEEN_KITCHEN_AND_CELL", 14), Bus("SET_LIGHT_STATE", "false", 14)},
     18,
     {{"breath_frantic", 2, 0.8f - 0.6f * 0.75f},
      {"breath_frantic", 4, 0.2f},
      {"breath_frantic", 17, 0.2f}}},
    {"STATE_CHANGE",
     "STORY_BETWEEN_KITCHEN_AND_CELL",
     false,
     {"monolith"},
     {Stop("monolith", 6), Bus("STOP_DISTORTION_VOID", "DistortionVoidKitchen", 4),
      Bus("SET_STATE", "STORY_CELL", 10)},
     12},
    {"STATE_CHANGE",
     "STORY_CELL",
     false,
     {"breath_frantic", "heartbeat_fast"},
     {Bus("END_VOID", "", 0), Bus("SET_LIGHT_STATE", "true", 4), Stop("breath_frantic", 6),
      Pause("heartbeat_fast", 21), Bus("START_VOID", "VoidInCel void1 10 1 0 once end", 0),
      Play("void1", 0), Stop("void1", 10.5), Bus("CLOSE_CELL_DOOR", "", 4),
      Play("cel_deur_dichtslaan", 6.2), Play("cel_next_door", 0),
      Play("scene13_wat_doe_ik_hier", 6), Play("scene14_de_medicijnen_helpen_wel", 56),
      Bus("unlock", "cell_door", 74)},
     76},
    {"STATE_CHANGE",
     "STORY_CELL_LEAVE",
     true,
     {},
     {Play("eindmuziek", 0), Bus("SET_STATE", "STORY_END_KELTO", 10), Play("kelto_eind", 10)},
     12},
    {"STATE_CHANGE",
     "STORY_END_KELTO",
     false,
     {},
     {Bus("unlock", "spekbokkie", 0), Bus("SET_LIGHT_STATE", "true", 0),
      Bus("SET_STATE", "STORY_END", 20)},
     22},
    {"STATE_CHANGE",
     "STORY_END",
     false,
     {},
     {Bus("SET_LIGHT_STATE", "true", 0), Bus("SET_STATE", "STORY_END_KELTO2", 30)},
     32},
    {"STATE_CHANGE", "STORY_END_KELTO2", true, {}, {Bus("SET_LIGHT_STATE", "false", 0)}, 11},
    {"STATE_CHANGE", "START_MENU", true, {}, {}, 5},
    {"STATE_CHANGE", "STORY_KITCHEN_END", true, {}, {}, 5},
    {"STATE_CHANGE", "STORY_CELL_DOOR_OPEN", true, {}, {}, 5},
    {"STATE_CHANGE", "NOT_A_STATE", true, {}, {}, 5},
};

// The activeer_verkoopmodus row repeats the end of right_boat moved forward by 25 s: scene5 goes
// from 25 to 0, END_VOID from 29 to 4, heartbeat_fast from 32 to 7 and the three unlocks from 26,
// 27 and 28 to 1, 2 and 3. A change to those delays in one row therefore probably concerns the
// other. The naar_ rows start with heartbeat_fast playing so that the stop before the jump can be
// seen.
const std::vector<Row> kActionRows = {
    {"action", "clock", true, {}, {Bus("SET_STATE", "STORY_INTRO", 0)}, 2},
    {"action",
     "tv",
     true,
     {},
     {Bus("START_NEWS_BROADCAST", "", 0), Play("TV_aan", 0), Play("TV_news_item", 0.5),
      Play("scene2_wat_is_dit_verschikkelijk", 12), Bus("SHOW_PAINT", "kind_tv", 24),
      Bus("HIDE_PAINT", "tv", 22), Play("heartbeat_normal", 20),
      Play("scene3_wat_ben_ik_opgejaagd", 59),
      Bus("START_VOID", "VoidAchterBank void1 10 0.21 0.66 loop end", 21), Play("void1", 21),
      Bus("HIDE_PAINT", "kind_tv", 104), Bus("unlock", "phone_op_tafel", 107),
      Bus("START_DISTORTION_VOID", "PhoneVoid", 107)},
     110},
    {"action",
     "phone_op_tafel",
     true,
     {"monolith"},
     {Bus("HIDE_RETICLE", "", 0), Play("scene4_die_boot", 8), Stop("monolith", 2),
      Bus("STOP_DISTORTION_VOID", "PhoneVoid", 0)},
     10},
    {"action",
     "right_boat",
     true,
     {"heartbeat_normal"},
     {Bus("SHOW_BOAT_PAGE", "", 0), Bus("LAY_PHONE_ON_TABLE", "", 15),
      Bus("HIDE_PAINT", "phone_op_tafel", 15), Bus("SHOW_RETICLE", "", 17),
      Play("scene5_hoe_kom_ik_aan", 25), Bus("END_VOID", "", 29), Play("monolith", 29),
      Bus("START_DISTORTION_VOID", "DistortionVoidLivingRoom", 29), Stop("heartbeat_normal", 33),
      Play("heartbeat_fast", 32), Bus("unlock", "lamp", 26), Bus("unlock", "kast", 27),
      Bus("unlock", "bank", 28)},
     35},
    {"action", "start_story", true, {}, {Bus("SET_STATE", "START", 0)}, 2},
    {"action", "foto_dochter", true, {}, {Bus("SET_STATE", "STORY_LIVING_ROOM_END", 0)}, 2},
    {"action",
     "dochter",
     true,
     {},
     {Play("scene10_eet_maar_mandarijntje", 0), Bus("SET_STATE", "STORY_KITCHEN_WIFE", 17)},
     19},
    {"action",
     "cell_door",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("HIDE_PAINT", "cell_door", 0),
      Bus("SET_STATE", "STORY_CELL_DOOR_OPEN", 0), Play("cel_deur_openen", 0),
      Bus("OPEN_CELL_DOOR", "", 0), Play("scene15_hoi_kelto_wij_zijn_het", 2),
      Play("scene16_het_spijt_me_zo", 11),
      Play("scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar", 20),
      Bus("SET_STATE", "STORY_CELL_LEAVE", 46)},
     48},
    {"action", "spekbokkie", true, {}, {Play("scream", 0)}, 2},
    {"action",
     "naar_woonkamer",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("SET_STATE", "STORY_LIVING_ROOM", 0)},
     2},
    {"action",
     "naar_keuken_direct",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("SET_STATE", "STORY_KITCHEN", 0)},
     2},
    {"action",
     "naar_keuken",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("SET_STATE", "STORY_LIVING_ROOM_END", 0)},
     2},
    {"action",
     "naar_cel",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("SET_STATE", "STORY_BETWEEN_KITCHEN_AND_CELL", 0)},
     2},
    {"action",
     "naar_eind",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("SET_STATE", "STORY_END", 0)},
     2},
    {"action",
     "activeer_telefoon",
     true,
     {"heartbeat_fast"},
     {Stop("heartbeat_fast", 0), Bus("HIDE_PAINT", "kind_tv", 0),
      Bus("unlock", "phone_op_tafel", 0)},
     2},
    {"action",
     "activeer_verkoopmodus",
     true,
     {"heartbeat_fast", "heartbeat_normal"},
     {Stop("heartbeat_fast", 0), Stop("heartbeat_normal", 0), Play("scene5_hoe_kom_ik_aan", 0),
      Bus("END_VOID", "", 4), Play("monolith", 4),
      Bus("START_DISTORTION_VOID", "DistortionVoidLivingRoom", 4), Play("heartbeat_fast", 7),
      Bus("unlock", "lamp", 1), Bus("unlock", "kast", 2), Bus("unlock", "bank", 3)},
     10},
    {"action", "activeer_debug", true, {}, {Bus("SHOW_DEBUG_MENU", "", 0)}, 2},
    {"action", "not_an_id", true, {}, {}, 5},
};

class StoryTablesTest : public Testing::DirectorFixture, public ::testing::WithParamInterface<Row> {
protected:
    // Without the start-up manager SET_STATE reaches no command, so a row's successor state is
    // requested (and seen) but never entered: each row is observed alone.
    void SetUp() override {
        DirectorFixture::SetUp();
        LoadDirectorScene({.WithStartup = false, .StartState = "", .DirectorExtra = ""});
        Step(2.0);
    }
};

TEST_P(StoryTablesTest, SendsEveryCueAtItsTime) {
    const Row& row = GetParam();
    // Sets the flag directly, which sends no cue; the sources below are started before the mark
    // for the same reason, as their play cues would count as unexpected.
    Director().GlobalLightOn = row.LightBefore;
    for (const std::string& id : row.Playing) {
        Source(id).Play();
    }
    Mark mark = MarkNow();
    Korvel::Events::EventDispatcher::Ins().DispatchEvent(row.Event, std::string(row.Payload));

    std::vector<VolumeCheck> volumes = row.Volumes;
    // The clock only moves forward, and a negative step runs no frames, so an unsorted check would
    // be read at too late a time.
    std::sort(volumes.begin(), volumes.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    for (const VolumeCheck& check : volumes) {
        Step(mark.Time + check.Time - Now());
        EXPECT_NEAR(Source(check.Id).Volume, check.Volume, 0.01f)
            << check.Id << " at " << check.Time;
    }
    Step(mark.Time + row.Window - Now());

    std::vector<Cue> seen = CuesSince(mark);
    // Lateness is allowed, earliness is not: a cue due at 4 s is accepted from 4 s to about 4.033
    // s, with 1e-6 for floating-point error at both ends.
    constexpr double kLate = 2.0 / 60.0 + 1e-6;
    for (const Cue& expected : row.Cues) {
        auto match = std::find_if(seen.begin(), seen.end(), [&](const Cue& aSeen) {
            return aSeen.Kind == expected.Kind && aSeen.Name == expected.Name &&
                   aSeen.Payload == expected.Payload && aSeen.Time >= expected.Time - 1e-6 &&
                   aSeen.Time <= expected.Time + kLate;
        });
        if (match == seen.end()) {
            ADD_FAILURE() << "missing: " << Text(expected);
        } else {
            // Taken out so that one recorded cue cannot satisfy two expected ones, and so that
            // what remains is what no row entry asked for.
            seen.erase(match);
        }
    }
    for (const Cue& extra : seen) {
        ADD_FAILURE() << "unexpected: " << Text(extra);
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& aInfo) {
    std::string name = aInfo.param.Payload;
    // gtest needs each name to be unique within the suite, so two payloads that differ just in
    // replaced characters would clash. The cast is needed because isalnum is undefined for a
    // negative char.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The prefix keeps the two tables apart in test names and filters, as in
// States/StoryTablesTest.SendsEveryCueAtItsTime/START.
INSTANTIATE_TEST_SUITE_P(States, StoryTablesTest, ::testing::ValuesIn(kStateRows), RowName);
INSTANTIATE_TEST_SUITE_P(Actions, StoryTablesTest, ::testing::ValuesIn(kActionRows), RowName);

} // namespace
