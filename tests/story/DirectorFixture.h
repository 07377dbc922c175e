#pragma once

#include "engine/media/AudioSource.h"
#include "story/StoryController.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

namespace Testing {

// What the director's test scene holds besides the director, the audio controller with one
// source per audio id, the clock, the void controller with the story's voids and the menu.
struct DirectorSceneOptions {
    bool WithStartup = true; // start-up manager + command initializer (SET_STATE works)
    std::string StartState = "START";
    std::string DirectorExtra; // more JSON members for the StoryController, ",\"Debug\": true"
};

// One cue seen during a test: a bus event ("bus"), or an audio source's transition ("play",
// "pause", "stop"), with a text form of the payload and the scene time.
struct Cue {
    std::string Kind;
    std::string Name;    // event type or audio id
    std::string Payload; // see Describe
    double Time;
};

// The director's test scene, loaded from a file so that a reload by name works.
class DirectorFixture : public EngineTest {
protected:
    static const std::vector<std::string>& AudioIds();
    static std::string SceneJson(const DirectorSceneOptions& aOptions);
    // Text form of a payload: strings as they are, bools, floats, void records as
    // "VoidId audio interval start end loop|once end|keep", sale records by item.
    static std::string Describe(const std::any& aPayload);

    void SetUp() override;
    void LoadDirectorScene(const DirectorSceneOptions& aOptions = {});

    StoryController& Director() const;
    Engine::AudioSource& Source(const std::string& aId) const;
    // A point in the recording: what happened before it is not a cue of what follows.
    struct Mark {
        std::size_t Deliveries;
        std::size_t AudioTransitions;
        double Time;
    };
    Mark MarkNow() const;
    // Director cues (the events it sends, not the ones it hears) and audio transitions since
    // aMark, with times relative to it.
    std::vector<Cue> CuesSince(const Mark& aMark) const;
    std::vector<std::string> StatesEntered() const;

private:
    struct AudioTransition {
        std::string Id;
        std::string Action;
        double Time;
        long Frame;
    };
    std::vector<AudioTransition> _audio;
};

} // namespace Testing
