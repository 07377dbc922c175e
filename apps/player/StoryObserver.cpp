/*
 * Hooks into the event bus, audio sources, gaze, log and scene loading for as long as the object
 * lives, and turns what they report into trace lines and timeline rows. Everything is stamped with
 * the time and frame of the last SetClock call, so the clock has to be set before a frame's events
 * occur. State changes and scene loads are passed on to the owner's callbacks after they are
 * recorded.
 */
#include "apps/player/StoryObserver.h"

#include "engine/media/AudioSource.h"
#include "engine/scenefile/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/StateEvents.h"
#include "framework/UIEvent.h"
#include "interaction/ViewInteractor.h"

#include <map>

namespace {

// The pointer form of any_cast gives null unless the held type matches exactly, so the types are
// tried one by one. A char pointer, for example, is not taken as a string. What no case matches
// ends as its type name in angle brackets, and an empty payload as JSON null.
nlohmann::json PayloadJson(const std::any& aData) {
    if (!aData.has_value()) {
        return nullptr;
    }
    if (const auto* text = std::any_cast<std::string>(&aData)) {
        return *text;
    }
    if (const auto* flag = std::any_cast<bool>(&aData)) {
        return *flag;
    }
    if (const auto* number = std::any_cast<float>(&aData)) {
        return *number;
    }
    if (const auto* number = std::any_cast<double>(&aData)) {
        return *number;
    }
    if (const auto* number = std::any_cast<int>(&aData)) {
        return *number;
    }
    if (auto record = Engine::DescribeRecord(aData)) {
        return *record;
    }
    return std::string("<") + aData.type().name() + ">";
}

// Timeline labels of the story's cues; other events are not printed.
const std::map<std::string, std::string> kTimelineEvents = {
    {"STATE_CHANGE", "state"},
    {"action", "select"},
    {"unlock", "unlock"},
    {"SET_LIGHT_STATE", "light"},
    {"START_VOID", "void"},
    {"END_VOID", "void end"},
    {"START_DISTORTION_VOID", "distortion"},
    {"STOP_DISTORTION_VOID", "distortion end"},
    {"SHOW_ELEMENT", "show"},
    {"HIDE_ELEMENT", "hide"},
    {"SHOW_PAINT", "paint"},
    {"HIDE_PAINT", "unpaint"},
    {"HIDE_WALLS", "walls hidden"},
    {"SHOW_WALLS", "walls shown"},
    {"SELL", "sell"},
    {"ALL_ITEMS_SOLD", "all sold"},
    {"START_NEWS_BROADCAST", "news"},
    {"SHOW_BOAT_PAGE", "boat page"},
    {"LAY_PHONE_ON_TABLE", "phone down"},
    {"OPEN_CELL_DOOR", "door opens"},
    {"CLOSE_CELL_DOOR", "door closes"},
    {"SHOW_RETICLE", "reticle shown"},
    {"HIDE_RETICLE", "reticle hidden"},
    {"SHOW_DEBUG_MENU", "debug menu"},
};

// Gives the text shown after the label. For an object the keys are tried in the order listed and
// the first one holding a string wins, so {"ItemToSell": "a", "Id": "b"} gives "a". Other
// payloads, such as numbers or null, give an empty detail.
std::string TimelineDetail(const std::string& aType, const nlohmann::json& aPayload) {
    if (aType == "SET_LIGHT_STATE" && aPayload.is_boolean()) {
        return aPayload.get<bool>() ? "on" : "off";
    }
    if (aPayload.is_string()) {
        return aPayload.get<std::string>();
    }
    if (aPayload.is_object()) {
        for (const char* key : {"VoidId", "ItemToSell", "Id", "id"}) {
            if (aPayload.contains(key) && aPayload[key].is_string()) {
                return aPayload[key].get<std::string>();
            }
        }
    }
    return "";
}

} // namespace

// The callbacks capture this, so the destructor has to take each of them out again.
StoryObserver::StoryObserver(TraceFile* aTrace, bool aTimeline)
    : _trace(aTrace), _timeline(aTimeline) {
    Korvel::Events::EventDispatcher::SetDeliveryObserver(
        [this](const std::string& aType, const std::any& aData) { OnDelivery(aType, aData); });
    Engine::AudioSource::SetObserver(
        [this](const Engine::AudioSource& aSource, const char* aAction) {
            if (_trace) {
                Write("audio", {{"id", aSource.Name()}, {"action", aAction}});
            }
            // Other actions, such as the end of a clip, go to the trace alone.
            if (_timeline && std::string(aAction) == "play") {
                Print("audio", aSource.Name());
            }
        });
    Korvel::VRVideo::View::Interaction::ViewInteractor::SetFocusObserver(
        [this](const std::string* aTarget) {
            if (_trace) {
                // No target is written as null, so the line still has its "target" key and tells
                // when the gaze left an object.
                Write("gaze", {{"target", aTarget ? nlohmann::json(*aTarget) : nlohmann::json()}});
            }
        });
    _logSink = Engine::Log::AddSink(
        [this](Engine::LogLevel aLevel, const std::string& aMessage, const Engine::Object*) {
            if (_trace) {
                Write("log", {{"level", Engine::LogLevelName(aLevel)}, {"message", aMessage}});
            }
        });
    Engine::SceneManager::SetLoadObserver([this](const Engine::Scene& aScene) {
        if (_trace) {
            Write("scene", {{"action", "load"}, {"name", aScene.Name}});
        }
        Print("scene", "load " + aScene.Name);
        // Tested at each load, so the owner may set the callback after construction.
        if (OnSceneLoad) {
            OnSceneLoad(aScene.Name);
        }
    });
}

StoryObserver::~StoryObserver() {
    Korvel::Events::EventDispatcher::SetDeliveryObserver(nullptr);
    Engine::AudioSource::SetObserver(nullptr);
    Korvel::VRVideo::View::Interaction::ViewInteractor::SetFocusObserver(nullptr);
    Engine::Log::RemoveSink(_logSink);
    Engine::SceneManager::SetLoadObserver(nullptr);
}

void StoryObserver::SetClock(double aTime, long aFrame) {
    _time = aTime;
    _frame = aFrame;
}

// Most deliveries go to neither the trace nor the timeline: those build no JSON.
void StoryObserver::OnDelivery(const std::string& aType, const std::any& aData) {
    // Without a timeline the label is the end iterator, so nothing counts as printed.
    const auto label = _timeline ? kTimelineEvents.find(aType) : kTimelineEvents.end();
    const bool isPrinted = label != kTimelineEvents.end();
    if (_trace || isPrinted) {
        nlohmann::json payload = PayloadJson(aData);
        // Has to come before the trace line, which moves the payload away.
        if (isPrinted) {
            Print(label->second, TimelineDetail(aType, payload));
        }
        if (_trace) {
            Write("event", {{"name", aType}, {"payload", std::move(payload)}});
        }
    }
    // Stands outside the block above, so the owner hears of state changes even with no trace and
    // no timeline. A payload that is not a std::string is not passed on.
    if (OnStateChange && aType == Korvel::Events::StateEvents::STATE_CHANGE) {
        if (const auto* state = std::any_cast<std::string>(&aData)) {
            OnStateChange(*state);
        }
    }
}

// Dereferences _trace unchecked, so callers test it first. A field named t, frame or kind would
// overwrite the stamp.
void StoryObserver::Write(const char* aKind, nlohmann::json aFields) {
    // Ordered, so that every line starts with t, frame and kind.
    nlohmann::ordered_json line = {{"t", _time}, {"frame", _frame}, {"kind", aKind}};
    for (auto& [key, value] : aFields.items()) {
        line[key] = value;
    }
    // An indent of -1 keeps the record on one line, and line breaks inside strings are escaped.
    // The replace handler substitutes invalid UTF-8, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    _trace->Write(text);
}

void StoryObserver::Print(const std::string& aWhat, const std::string& aDetail) const {
    if (_timeline) {
        std::printf("%9.2f  %-14s %s\n", _time, aWhat.c_str(), aDetail.c_str());
    }
}
