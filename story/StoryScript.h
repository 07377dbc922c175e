#pragma once

#include "framework/VoidAnimationProperties.h"

#include <string>
#include <variant>
#include <vector>

class StoryController;

// The story as data: what the director does on entering each state, on each selection and in
// each of its sequences. A cue is one of the director's cue operations with its arguments; the
// director runs a row's cues in order, and the story's vocabulary is read from the same tables.
namespace StoryScript {

// Seconds from the cue's call: a constant plus, where named, the director's configured delays.
struct Delay {
    Delay(float aSeconds = 0.0f, float StoryController::*aField = nullptr,
          float StoryController::*aAndField = nullptr)
        : Seconds(aSeconds), Field(aField), AndField(aAndField) {}

    float Seconds;
    float StoryController::*Field;
    float StoryController::*AndField;
};

enum class AudioOp { PLAY, PAUSE, STOP };

struct SetState {
    std::string State;
    Delay At;
};
struct Light {
    bool On;
    Delay At;
};
struct Audio {
    AudioOp Op;
    std::string AudioId;
    Delay At;
    float FadeTime;
};
struct Volume {
    std::string AudioId;
    float Level; // [0..1]
    Delay At;
    float FadeTime;
};
struct Unlock {
    std::string ButtonId;
    Delay At;
};
// SHOW_ELEMENT, HIDE_ELEMENT, SHOW_PAINT or HIDE_PAINT with a sprite id.
struct Element {
    const std::string* Event;
    std::string ElementId;
    Delay At;
};
// An event without payload, later (Now: inside the call).
struct Signal {
    const std::string* Event;
    Delay At;
};
struct Now {
    const std::string* Event;
};
struct StartVoid {
    VoidAnimationProperties Properties;
    Delay At;
};
struct StartDistortionVoid {
    std::string Id;
    Delay At;
    bool PlayAudio;
};
struct StopDistortionVoid {
    std::string Id;
    Delay At;
};
struct TimeJump {
    float JumpSeconds;
    float AnimationDuration; // s
    Delay At;
};
struct KillRunningStoryElements {};
// One of the director's own steps: now, or from a one-shot timer after At.
struct Call {
    void (StoryController::*Step)();
};
struct CallAfter {
    Delay At;
    void (StoryController::*Step)();
};

using Cue = std::variant<SetState, Light, Audio, Volume, Unlock, Element, Signal, Now, StartVoid,
                         StartDistortionVoid, StopDistortionVoid, TimeJump,
                         KillRunningStoryElements, Call, CallAfter>;
using Cues = std::vector<Cue>;

// The cues of one state (Key: its name) or one selection (Key: the button id).
struct Row {
    std::string Key;
    Cues Steps;
};

const std::vector<Row>& StateRows();
const std::vector<Row>& ActionRows();
const Row* Find(const std::vector<Row>& aRows, const std::string& aKey); // none if unlisted

// The sequences that rows, events and other sequences start.
const Cues& WatchingTheNews();
const Cues& AfterFindingBoat();
const Cues& SellObjects();
const Cues& SellModeRequest(); // START_SELL_MODE
const Cues& ItemsSold();
const Cues& Keuken();
const Cues& InCell();
const Cues& InCellScene2();
// Every cue list above, rows included, for readers of the whole script.
std::vector<const Cues*> AllCues();

// The sounds that cue operations play on their own.
inline const std::string DistortionAudioId = "monolith";  // with every distortion void cue
inline const std::string ClockTickAudioId = "clock_tick"; // and time_warp, with a time jump
inline const std::string TimeWarpAudioId = "time_warp";

} // namespace StoryScript
