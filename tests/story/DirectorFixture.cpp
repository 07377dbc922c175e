/*
 * Builds the scene the director tests run in, records what happens there and turns it into cues
 * that tests can compare. SetUp registers the clip and material the scene refers to and starts
 * recording audio; LoadDirectorScene then writes the JSON and loads it. After that a test takes a
 * mark, lets time pass and asks CuesSince for what came after it. Events come from the deliveries
 * EngineTest keeps, sounds from the fixture's own _audio list.
 */
#include "tests/story/DirectorFixture.h"

#include "framework/VoidAnimationProperties.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/core/Time.h"
#include "engine/scenefile/SceneLoader.h"
#include "framework/SellAction.h"
#include "story/StoryVocabulary.h"

#include <fstream>
#include <set>
#include <sstream>

namespace Testing {

namespace {
// SceneJson uses these names twice, for the references in the VoidController and for the child
// objects they point to, so one list keeps both in step.
const std::vector<std::string> kVoids = {"VoidFotoDochter", "VoidInKeukenCompleet", "VoidInCel",
                                         "VoidAchterBank"};

// The events the director sends; what it only hears stays out of the cues.
const std::set<std::string> kCueEvents = {"SET_STATE",
                                          "SET_LIGHT_STATE",
                                          "unlock",
                                          "SHOW_ELEMENT",
                                          "HIDE_ELEMENT",
                                          "SHOW_PAINT",
                                          "HIDE_PAINT",
                                          "SHOW_RETICLE",
                                          "HIDE_RETICLE",
                                          "START_VOID",
                                          "END_VOID",
                                          "START_DISTORTION_VOID",
                                          "STOP_DISTORTION_VOID",
                                          "HIDE_WALLS",
                                          "SHOW_WALLS",
                                          "CLOSE_CELL_DOOR",
                                          "OPEN_CELL_DOOR",
                                          "LAY_PHONE_ON_TABLE",
                                          "START_NEWS_BROADCAST",
                                          "SHOW_BOAT_PAGE",
                                          "SELL",
                                          "ALL_ITEMS_SOLD",
                                          "SHOW_DEBUG_MENU",
                                          "HIDE_DEBUG_MENU"};
} // namespace

const std::vector<std::string>& DirectorFixture::AudioIds() {
    // Built on the first call and kept, so the reference stays valid for the rest of the run.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> all = StoryVocabulary::AudioIds();
        // The same items as ItemsToSell in SceneJson; an item added there needs its sound here, or
        // the scene has no source for it.
        for (const char* item : {"lamp", "kast", "bank"}) {
            all.push_back(StoryVocabulary::SellAudioPrefix + item);
        }
        return all;
    }();
    return ids;
}

std::string DirectorFixture::SceneJson(const DirectorSceneOptions& aOptions) {
    std::ostringstream json;
    json << R"({"name": "director", "objects": [)";
    if (aOptions.WithStartup) {
        json << R"({"name": "Startup", "components": [
            {"type": "InitializerManager", "Initializers": [{"ref": "Startup", "component": "CommandInitializer"}]},
            {"type": "CommandInitializer"}]},)";
    }
    // StartState and DirectorExtra are pasted in unescaped. DirectorExtra follows the ItemsToSell
    // array directly, so it must be empty or start with a comma, as in , "Debug": true.
    json << R"({"name": "Globals", "components": [{"type": "Globals"}]},
        {"name": "Director", "components": [{"type": "StoryController", "StartState": ")"
         << aOptions.StartState << R"(",
            "SkyboxMaterial": {"material": "Skybox"},
            "IntroCanvas": {"ref": "Intro", "component": "Canvas"},
            "TickerTape": {"ref": "Ticker", "component": "TickerTape"},
            "ItemsToSell": [{"ItemToSell": "lamp", "UnlockDelay": 1}, {"ItemToSell": "kast", "UnlockDelay": 2},
                            {"ItemToSell": "bank", "UnlockDelay": 3}])"
         << aOptions.DirectorExtra << R"(}]},
        {"name": "Intro", "components": [{"type": "Canvas"}]},
        {"name": "Ticker", "active": false, "components": [{"type": "TickerTape"}, {"type": "MeshRenderer", "Enabled": false}]},
        {"name": "WallClock", "components": [{"type": "Clock", "hour": 2}]},
        {"name": "Audio", "components": [{"type": "AudioController"}], "children": [)";
    // Each id gets a child of Audio by its own name, which is how Source finds it and how _audio
    // records it. The comma goes before every entry but the first.
    for (std::size_t i = 0; i < AudioIds().size(); ++i) {
        json
            << (i ? "," : "") << R"({"name": ")" << AudioIds()[i]
            << R"(", "components": [{"type": "AudioSource", "Clip": {"clip": "long"}, "Volume": 0.8}]})";
    }
    json << R"(]}, {"name": "Voids", "components": [{"type": "VoidController", "Voids": [)";
    for (std::size_t i = 0; i < kVoids.size(); ++i) {
        json << (i ? "," : "") << R"({"ref": "Voids/)" << kVoids[i] << R"(", "component": "Void"})";
    }
    json << "]}], \"children\": [";
    for (std::size_t i = 0; i < kVoids.size(); ++i) {
        json << (i ? "," : "") << R"({"name": ")" << kVoids[i]
             << R"(", "components": [{"type": "MeshRenderer"}, {"type": "Void"}]})";
    }
    json << R"(]}, {"name": "Menu", "components": [{"type": "Canvas"}, {"type": "DebugMenu"}],
        "children": [{"name": "naar_eind"}]}]})";
    return json.str();
}

// Tries the payload types one after another. The pointer form of any_cast gives null for a wrong
// type instead of throwing, and it matches exact types: an int or a const char* ends up as "?".
std::string DirectorFixture::Describe(const std::any& aPayload) {
    if (!aPayload.has_value()) {
        return "";
    }
    if (const auto* text = std::any_cast<std::string>(&aPayload)) {
        return *text;
    }
    if (const auto* flag = std::any_cast<bool>(&aPayload)) {
        return *flag ? "true" : "false";
    }
    // Printed with the stream's default format, so 1.0f reads "1" and 0.5f reads "0.5".
    if (const auto* number = std::any_cast<float>(&aPayload)) {
        std::ostringstream out;
        out << *number;
        return out.str();
    }
    // The payload is itself a pointer, so any_cast yields a pointer to it and the record must
    // still exist when it is described.
    if (const auto* record = std::any_cast<VoidAnimationProperties*>(&aPayload)) {
        std::ostringstream out;
        out << (*record)->VoidId << " "
            << ((*record)->VoidAudioId.empty() ? "-" : (*record)->VoidAudioId) << " "
            << (*record)->BreathInterval << " " << (*record)->BreathTweenStart << " "
            << (*record)->BreathTweenEnd << " " << ((*record)->Loop ? "loop" : "once") << " "
            << ((*record)->EndCurrentVoid ? "end" : "keep");
        return out.str();
    }
    if (const auto* sale = std::any_cast<SellAction*>(&aPayload)) {
        return (*sale)->ItemToSell;
    }
    // Sets a payload of an unlisted type apart from no payload at all, which gives "".
    return "?";
}

void DirectorFixture::SetUp() {
    EngineTest::SetUp();
    // At 10000 s the clip outlasts the time a test steps through, so sounds stop because the story
    // stops them and not because they run out.
    AddClip("long", 10000.0f);
    Engine::AssetCatalogue::Current().AddMaterial(
        std::make_shared<Engine::Material>("Skybox", "skybox"));
    Engine::AudioSource::SetObserver(
        [this](const Engine::AudioSource& aSource, const char* aAction) {
            // The object's name serves as the id; this works because SceneJson names the audio
            // objects by their ids.
            _audio.push_back({aSource.GetGameObject().GetName(), aAction, Engine::Time::Now(),
                              Engine::Time::FrameCount()});
        });
}

void DirectorFixture::LoadDirectorScene(const DirectorSceneOptions& aOptions) {
    auto file = DataFolder() / "director.scene.json";
    // The temporary stream closes with this statement, so the loader finds the whole file.
    std::ofstream(file) << SceneJson(aOptions);
    std::string error;
    // A failed ASSERT leaves only this function. The test itself goes on, and Director() then
    // throws if there is no director.
    ASSERT_TRUE(Engine::SceneLoader::LoadFile(file, error)) << error;
}

StoryController& DirectorFixture::Director() const {
    StoryController* director = StoryController::Ins();
    // An exception ends the test with a message, where a null reference would bring down the whole
    // run.
    if (!director) {
        throw std::runtime_error("no director in the scene");
    }
    return *director;
}

Engine::AudioSource& DirectorFixture::Source(const std::string& aId) const {
    Engine::GameObject* object = CurrentScene().Find("Audio/" + aId);
    if (!object || !object->GetComponent<Engine::AudioSource>()) {
        throw std::runtime_error("no audio source " + aId);
    }
    return *object->GetComponent<Engine::AudioSource>();
}

DirectorFixture::Mark DirectorFixture::MarkNow() const {
    // The lists only grow while time passes, so their sizes serve as the index of the first new
    // entry. Clearing the deliveries after taking a mark would make CuesSince skip events.
    return {Deliveries().size(), _audio.size(), Now()};
}

// The bus cues come first and the audio cues after them, each group in the order recorded; the two
// are not merged by time. Times count from the mark, so an event 2 s after it has the time 2.
std::vector<Cue> DirectorFixture::CuesSince(const Mark& aMark) const {
    std::vector<Cue> cues;
    auto deliveries = Deliveries();
    for (std::size_t i = aMark.Deliveries; i < deliveries.size(); ++i) {
        if (kCueEvents.contains(deliveries[i].Type)) {
            cues.push_back({"bus", deliveries[i].Type, Describe(deliveries[i].Payload),
                            deliveries[i].Time - aMark.Time});
        }
    }
    for (std::size_t i = aMark.AudioTransitions; i < _audio.size(); ++i) {
        if (_audio[i].Action != "end") {
            // For a sound the action is the kind of cue and the audio id its name; there is no
            // payload to describe.
            cues.push_back({_audio[i].Action, _audio[i].Id, "", _audio[i].Time - aMark.Time});
        }
    }
    return cues;
}

std::vector<std::string> DirectorFixture::StatesEntered() const {
    std::vector<std::string> states;
    // STATE_CHANGE is not among kCueEvents, so the states are read here and do not show up in
    // CuesSince.
    for (const Delivery& delivery : Deliveries("STATE_CHANGE")) {
        states.push_back(delivery.Text());
    }
    return states;
}

} // namespace Testing
