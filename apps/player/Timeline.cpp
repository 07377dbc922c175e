/*
 * Replays trace entries in order and turns starts and stops into spans, and single cues into
 * marks, sorted into lanes. A span stays in a table of open spans until an entry ends it, and only
 * then joins its lane. Build ends whatever is still open at the last time seen and hands the
 * timeline over. The public builder only forwards to LaneBuilder, which holds the state.
 */
#include "apps/player/Timeline.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

// The values index both the lanes of the timeline and the table of open spans, and LANE_COUNT
// sizes that table, so it has to stay last.
enum LaneIndex {
    NARRATION,
    MUSIC,
    EFFECTS,
    VOIDS,
    DISTORTION_VOIDS,
    LIGHT,
    ELEMENTS,
    UNLOCKS,
    SELECTIONS,
    GAZE,
    SCENES,
    LANE_COUNT
};

// The entries stand in the order of LaneIndex. A lane added or moved in one has to be added or
// moved in the other, or spans land in the wrong row.
std::vector<TimelineLane> EmptyLanes() {
    return {
        {"narration", "narration", LaneStyle::BARS, {}, {}},
        {"music and ambience", "music", LaneStyle::BARS, {}, {}},
        {"effect sounds", "effects", LaneStyle::BARS, {}, {}},
        {"voids", "voids", LaneStyle::BARS, {}, {}},
        {"distortion voids", "distortion-voids", LaneStyle::BARS, {}, {}},
        {"light", "light", LaneStyle::STRIP, {}, {}},
        {"elements and paint", "elements", LaneStyle::MARKERS, {}, {}},
        {"unlocks", "unlocks", LaneStyle::TICKS, {}, {}},
        {"selections", "selections", LaneStyle::MARKERS, {}, {}},
        {"gaze focus", "gaze", LaneStyle::THIN_BARS, {}, {}},
        {"scene loads", "scenes", LaneStyle::TICKS, {}, {}},
    };
}

// The story's clips that set a mood for a while; every clip that is neither narration nor one
// of these counts as an effect sound.
const std::set<std::string> kMusicAndAmbience = {
    "piano_muziek",   "eindmuziek",       "TV_news_item",   "clock_tick",
    "breath_frantic", "heartbeat_normal", "heartbeat_fast", "vogels_fluiten",
    "cel_next_door",  "monolith",         "void1"};

bool IsNarration(const std::string& aClip) {
    return aClip.rfind("scene", 0) == 0 || aClip == "kelto_eind";
}

// "scene12_mama_komt_tussen_ons_in" says "mama komt tussen ons in".
std::string Words(const std::string& aClip) {
    std::string words = aClip;
    if (words.rfind("scene", 0) == 0) {
        // The search starts after the 5 letters of "scene". In "scene12_mama" it stops at index 7,
        // the underscore, and the text from index 8 is kept. A name with digits only, or with
        // another character after them, keeps its prefix.
        std::size_t end = words.find_first_not_of("0123456789", 5);
        if (end != std::string::npos && words[end] == '_') {
            words = words.substr(end + 1);
        }
    }
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// A state named just "STORY_" is kept whole, so that its label is not empty.
std::string StateLabel(const std::string& aState) {
    const std::string prefix = "STORY_";
    return aState.rfind(prefix, 0) == 0 && aState.size() > prefix.size()
               ? aState.substr(prefix.size())
               : aState;
}

std::string StringOr(const nlohmann::json& aValue, const std::string& aFallback) {
    return aValue.is_string() ? aValue.get<std::string>() : aFallback;
}

// The element and paint cues, with the label of those that carry no id.
const std::map<std::string, std::string> kElementCues = {
    {"SHOW_ELEMENT", ""}, {"HIDE_ELEMENT", ""},    {"SHOW_PAINT", ""},
    {"HIDE_PAINT", ""},   {"SHOW_WALLS", "walls"}, {"HIDE_WALLS", "walls"}};

// Keeps at most one open span per key in each lane, and one open state beside them. Entries have
// to come in time order, since a span's end is taken from the closing entry without comparing it
// with the start.
class LaneBuilder {
public:
    LaneBuilder() { _timeline.Lanes = EmptyLanes(); }

    // Moves the timeline out, so a builder is used for one timeline only.
    Timeline Build() {
        for (int lane = 0; lane < LANE_COUNT; ++lane) {
            CloseAll(lane, _timeline.Length, "run end");
        }
        CloseState(_timeline.Length, "run end");
        for (TimelineLane& lane : _timeline.Lanes) {
            // Spans are stored when they close, not when they open: one from 1 to 10 comes after
            // one from 2 to 3 until sorted. States need no sorting, as each closes before the next
            // opens.
            std::stable_sort(
                lane.Spans.begin(), lane.Spans.end(),
                [](const auto& aLeft, const auto& aRight) { return aLeft.Start < aRight.Start; });
        }
        return std::move(_timeline);
    }

    void Add(const TraceEntry& aEntry) {
        // Done for entries of every kind, even those that draw nothing, so the length reaches the
        // last entry of the trace.
        _timeline.Length = std::max(_timeline.Length, aEntry.Time);
        const nlohmann::json& fields = aEntry.Fields;
        if (aEntry.Kind == "event") {
            AddEvent(aEntry.Time, StringOr(fields.value("name", nlohmann::json()), ""),
                     fields.value("payload", nlohmann::json()));
        } else if (aEntry.Kind == "audio") {
            AddAudio(aEntry.Time, StringOr(fields.value("id", nlohmann::json()), ""),
                     StringOr(fields.value("action", nlohmann::json()), ""));
        } else if (aEntry.Kind == "gaze") {
            // The gaze rests on one target at most, so a single fixed key is enough. A null target
            // only closes the span.
            CloseAll(GAZE, aEntry.Time, "gaze moved on");
            nlohmann::json target = fields.value("target", nlohmann::json());
            if (target.is_string()) {
                Open(GAZE, "gaze", target.get<std::string>(), target.get<std::string>(),
                     aEntry.Time);
            }
        } else if (aEntry.Kind == "scene" && fields.value("action", "") == "load") {
            std::string name = StringOr(fields.value("name", nlohmann::json()), "");
            if (_timeline.SceneName.empty()) {
                _timeline.SceneName = name;
            }
            // Ends the spans of all lanes, but not the current state, which runs on until the next
            // STATE_CHANGE or the end of the run.
            for (int lane = 0; lane < LANE_COUNT; ++lane) {
                CloseAll(lane, aEntry.Time, "scene load");
            }
            Mark(SCENES, "load " + name, aEntry.Time, "load");
        }
    }

private:
    void AddEvent(double aTime, const std::string& aName, const nlohmann::json& aPayload) {
        if (aName == "STATE_CHANGE" && aPayload.is_string()) {
            // States follow each other without gaps: with changes at 2 and 5 seconds, the first
            // lasts from 2 to 5.
            CloseState(aTime, "next state");
            _state = TimelineSpan{StateLabel(aPayload.get<std::string>()),
                                  aPayload.get<std::string>(), aTime, aTime, ""};
            _stateOpen = true;
        } else if (aName == "SET_LIGHT_STATE" && aPayload.is_boolean()) {
            if (!aPayload.get<bool>()) {
                CloseAll(LIGHT, aTime, "off");
            } else if (!_open[LIGHT].contains("light")) {
                Open(LIGHT, "light", "on", "light", aTime);
            }
        } else if (aName == "START_VOID" && aPayload.is_object()) {
            std::string id = StringOr(aPayload.value("VoidId", nlohmann::json()), "");
            // Without this flag, voids with different ids may overlap. A void started again under
            // its own id ends here and begins a new span; if CloseAll has already ended it, Close
            // finds nothing and does nothing.
            if (aPayload.value("EndCurrentVoid", false)) {
                CloseAll(VOIDS, aTime, "START_VOID " + id);
            }
            Close(VOIDS, id, aTime, "started again");
            Open(VOIDS, id, id, id, aTime);
        } else if (aName == "END_VOID") {
            CloseAll(VOIDS, aTime, "END_VOID");
        } else if (aName == "START_DISTORTION_VOID" && aPayload.is_string()) {
            std::string id = aPayload.get<std::string>();
            // Unlike a plain void, one that is already open keeps its first start.
            if (!_open[DISTORTION_VOIDS].contains(id)) {
                Open(DISTORTION_VOIDS, id, id, id, aTime);
            }
        } else if (aName == "STOP_DISTORTION_VOID" && aPayload.is_string()) {
            Close(DISTORTION_VOIDS, aPayload.get<std::string>(), aTime, aName);
        } else if (auto cue = kElementCues.find(aName); cue != kElementCues.end()) {
            // The id in the payload wins; the walls cues fall back to the label in the table.
            Mark(ELEMENTS, StringOr(aPayload, cue->second), aTime, aName);
        } else if (aName == "unlock" && aPayload.is_string()) {
            Mark(UNLOCKS, aPayload.get<std::string>(), aTime, aName);
        } else if (aName == "action" && aPayload.is_string()) {
            Mark(SELECTIONS, aPayload.get<std::string>(), aTime, aName);
        }
    }

    void AddAudio(double aTime, const std::string& aClip, const std::string& aAction) {
        // The lane depends on the clip name alone, so a clip's later actions find the span that
        // its "play" opened.
        int lane = IsNarration(aClip)                  ? NARRATION
                   : kMusicAndAmbience.contains(aClip) ? MUSIC
                                                       : EFFECTS;
        if (aAction == "play") {
            if (!_open[lane].contains(aClip)) {
                Open(lane, aClip, lane == NARRATION ? Words(aClip) : aClip, aClip, aTime);
            }
        } else {
            // Any action but "play" ends the span and is kept as the reason. For a clip that is
            // not open it has no effect.
            Close(lane, aClip, aTime, aAction);
        }
    }

    // Replaces an open span with the same key, which would then be lost, so callers close it or
    // check for it first. End equals the start until Close sets it.
    void Open(int aLane, const std::string& aKey, const std::string& aLabel, const std::string& aId,
              double aTime) {
        _open[aLane][aKey] = TimelineSpan{aLabel, aId, aTime, aTime, ""};
    }

    void Close(int aLane, const std::string& aKey, double aTime, const std::string& aEnding) {
        auto open = _open[aLane].find(aKey);
        if (open == _open[aLane].end()) {
            return;
        }
        open->second.End = aTime;
        open->second.Ending = aEnding;
        _timeline.Lanes[aLane].Spans.push_back(std::move(open->second));
        // CloseAll passes a reference to the key stored in this entry, so aKey must not be read
        // after the erase.
        _open[aLane].erase(open);
    }

    void CloseAll(int aLane, double aTime, const std::string& aEnding) {
        // Each Close erases the first entry, which is what ends the loop.
        while (!_open[aLane].empty()) {
            Close(aLane, _open[aLane].begin()->first, aTime, aEnding);
        }
    }

    void CloseState(double aTime, const std::string& aEnding) {
        if (_stateOpen) {
            _state.End = aTime;
            _state.Ending = aEnding;
            // Leaves _state moved from; the flag keeps it from being used until the next state is
            // assigned.
            _timeline.States.push_back(std::move(_state));
            _stateOpen = false;
        }
    }

    void Mark(int aLane, const std::string& aLabel, double aTime, const std::string& aKind) {
        _timeline.Lanes[aLane].Marks.push_back({aLabel, aTime, aKind});
    }

    Timeline _timeline;
    std::array<std::map<std::string, TimelineSpan>, LANE_COUNT> _open;
    TimelineSpan _state;
    bool _stateOpen = false;
};

} // namespace

struct TimelineBuilder::Lanes {
    LaneBuilder Builder;
};

TimelineBuilder::TimelineBuilder() : _lanes(std::make_unique<Lanes>()) {}

// Defined here, where Lanes is complete, because the unique_ptr has to be able to delete it.
TimelineBuilder::~TimelineBuilder() = default;

void TimelineBuilder::Add(const TraceEntry& aEntry) {
    _lanes->Builder.Add(aEntry);
}

Timeline TimelineBuilder::Build() {
    return _lanes->Builder.Build();
}

Timeline Timeline::FromTrace(const std::vector<TraceEntry>& aTrace) {
    TimelineBuilder builder;
    for (const TraceEntry& entry : aTrace) {
        builder.Add(entry);
    }
    return builder.Build();
}
