/*
 * Reads a scene without running it and reports where its objects and the story do not fit
 * together. Some checks look at the scene itself: unset required fields, shared paths and unknown
 * start states. The others compare the ids the story sends with the components that would receive
 * them: a collector for each kind maps ids to object paths, and CheckIds looks up the sent ids in
 * that map. Findings gather in one list, in the order of the calls in RunCheckScene, and the exit
 * code depends on whether it stayed empty.
 */
#include "apps/player/SceneCheck.h"

#include "audio/AudioController.h"
#include "effects/DistortionVoid.h"
#include "effects/SpriteBehaviour.h"
#include "effects/Void.h"
#include "effects/VoidController.h"
#include "engine/media/AudioSource.h"
#include "engine/core/FieldBinding.h"
#include "engine/scenefile/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/scenefile/SceneReader.h"
#include "interaction/GazeButton.h"
#include "story/StoryController.h"
#include "story/StoryStates.h"
#include "story/StoryVocabulary.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <vector>

namespace {

using Korvel::VRVideo::View::Interaction::GazeButton;

// Receivers of one kind of id: id -> the object paths that carry it.
using Receivers = std::map<std::string, std::vector<std::string>>;

// Holds just the two kinds of id that the scene itself can add to; the other kinds come from the
// vocabulary alone and go straight to CheckIds.
struct Needs {
    std::set<std::string> Audio;
    std::set<std::string> Buttons;
};

template <class F> void VisitObjects(const Engine::Scene& aScene, F&& aVisit) {
    for (Engine::GameObject* root : aScene.Roots()) {
        // The true passed in takes in inactive objects as well, and the true returned by the
        // callback keeps the walk going.
        root->VisitHierarchy(true, [&](const Engine::GameObject& aObject) {
            aVisit(aObject);
            return true;
        });
    }
}

void CheckRequiredReferences(const Engine::Scene& aScene, std::vector<std::string>& aFindings) {
    VisitObjects(aScene, [&](const Engine::GameObject& aObject) {
        for (const Engine::Component* component : aObject.Components()) {
            // typeid gives the actual component type only through a reference to a polymorphic
            // object. Applied to the pointer it would give the same pointer type for each
            // component, and the lookup would be of no use.
            const Engine::Component& checked = *component;
            const auto* type = Engine::ComponentRegistry::Find(std::type_index(typeid(checked)));
            // A type that is not registered has no field list to go through, so it is passed over
            // without a finding.
            if (!type) {
                continue;
            }
            for (const auto& field : Engine::ComponentRegistry::FieldsOf(*type)) {
                if (field->Required && !field->IsSet(*component)) {
                    aFindings.push_back(aObject.Path() + ": " + type->Name + "." + field->Name +
                                        " is required but not set");
                }
            }
        }
    });
}

// The ids that come from the scene's directors: the sellable objects and the debug unlocks.
Needs SceneNeeds(const Engine::Scene& aScene) {
    // Starts from the ids fixed in the vocabulary. As these are sets, an id that a director names
    // again is still checked once.
    Needs needs{{StoryVocabulary::AudioIds().begin(), StoryVocabulary::AudioIds().end()},
                {StoryVocabulary::ButtonIds().begin(), StoryVocabulary::ButtonIds().end()}};
    for (const StoryController* director : aScene.FindObjectsOfType<StoryController>(true)) {
        for (const SellAction& item : director->ItemsToSell) {
            // An item on sale needs two receivers: "lamp" adds the button id "lamp" and the audio
            // id made of SellAudioPrefix followed by "lamp".
            needs.Buttons.insert(item.ItemToSell);
            needs.Audio.insert(StoryVocabulary::SellAudioPrefix + item.ItemToSell);
        }
        needs.Buttons.insert(director->ButtonsToActivateOnStart.begin(),
                             director->ButtonsToActivateOnStart.end());
    }
    return needs;
}

// Audio ids are the names of the active sources below an audio controller.
Receivers AudioReceivers(const Engine::Scene& aScene) {
    Receivers receivers;
    // Called without the true that the other collectors pass, so an id found only below an
    // inactive controller is reported as carried by no component.
    for (const AudioController* controller : aScene.FindObjectsOfType<AudioController>()) {
        for (const auto* source :
             controller->GetGameObject().GetComponentsInChildren<Engine::AudioSource>()) {
            receivers[source->Name()].push_back(source->GetGameObject().Path());
        }
    }
    return receivers;
}

// aIdOf reads the id out of a component, which lets one template serve the types that keep it in a
// field. Components with the same id add their paths under one key, and CheckIds counts them
// there.
template <class T, class IdOf> Receivers ReceiversOf(const Engine::Scene& aScene, IdOf&& aIdOf) {
    Receivers receivers;
    for (const T* component : aScene.FindObjectsOfType<T>(true)) {
        receivers[aIdOf(*component)].push_back(component->GetGameObject().Path());
    }
    return receivers;
}

// A void counts only when a controller lists it, and its id is what Name() returns. Entries that
// refer to nothing are skipped, and a void listed twice appears twice, so it is reported as
// carried by 2 components.
Receivers VoidReceivers(const Engine::Scene& aScene) {
    Receivers receivers;
    for (const VoidController* controller : aScene.FindObjectsOfType<VoidController>(true)) {
        for (const auto& entry : controller->Voids) {
            if (const Void* v = entry.Get()) {
                receivers[v->Name()].push_back(v->GetGameObject().Path());
            }
        }
    }
    return receivers;
}

// Goes by the sent ids, so a component whose id the story does not send gives no finding. With
// aOneExpected, an id carried at paths "A" and "B" gives one finding that lists "A, B"; without
// it, one carrier or more will do.
void CheckIds(const char* aKind, const std::set<std::string>& aSent, const Receivers& aReceivers,
              bool aOneExpected, std::vector<std::string>& aFindings) {
    for (const std::string& id : aSent) {
        auto found = aReceivers.find(id);
        if (found == aReceivers.end()) {
            aFindings.push_back(std::string(aKind) + " \"" + id +
                                "\" is sent by the story but no " + "component carries it");
        } else if (aOneExpected && found->second.size() > 1) {
            std::string paths;
            for (const auto& path : found->second) {
                paths += (paths.empty() ? "" : ", ") + path;
            }
            aFindings.push_back(std::string(aKind) + " \"" + id + "\" is carried by " +
                                std::to_string(found->second.size()) + " components (" + paths +
                                "); one is expected");
        }
    }
}

// A reference to a path that several objects share binds to the first of them only.
void CheckObjectPaths(const Engine::Scene& aScene, std::vector<std::string>& aFindings) {
    std::map<std::string, int> objectsAtPath;
    VisitObjects(aScene,
                 [&](const Engine::GameObject& aObject) { ++objectsAtPath[aObject.Path()]; });
    // Three objects at one path give a single finding with the count 3. The map is sorted by path,
    // so the same scene lists its findings in the same order each time.
    for (const auto& [path, count] : objectsAtPath) {
        if (count > 1) {
            aFindings.push_back(std::to_string(count) + " objects share the path \"" + path +
                                "\"; a reference to it would bind to the first only");
        }
    }
}

void CheckStartStates(const Engine::Scene& aScene, std::vector<std::string>& aFindings) {
    const auto& states = Korvel::Ostmere::StoryStates::All;
    for (const StoryController* director : aScene.FindObjectsOfType<StoryController>(true)) {
        const std::string& start = director->StartState;
        // An empty start state is let through; a name that is not in the list is reported,
        // followed by what DidYouMean suggests.
        if (!start.empty() && std::find(states.begin(), states.end(), start) == states.end()) {
            aFindings.push_back(director->GetGameObject().Path() +
                                ": StoryController.StartState \"" + start +
                                "\" is no state of the story" + Engine::DidYouMean(start, states));
        }
    }
}

// Gives a vocabulary list the form CheckIds takes, which also drops repeats, so an id listed twice
// is reported once.
std::set<std::string> AsSet(const std::vector<std::string>& aIds) {
    return {aIds.begin(), aIds.end()};
}

} // namespace

int RunCheckScene(const std::string& aSceneFile) {
    // Switched off before the scene is read, so that echoed log lines do not mix with the
    // findings.
    Engine::Log::SetEcho(false);
    Engine::SceneReader::Result result = Engine::SceneReader::ReadFile(aSceneFile);
    if (!result.LoadedScene) {
        std::cerr << "ostmere check-scene: " << result.Error << '\n';
        return 2;
    }
    // Refers to the scene held by result, so result has to outlive the checks.
    const Engine::Scene& scene = *result.LoadedScene;
    std::vector<std::string> findings;
    CheckRequiredReferences(scene, findings);
    CheckObjectPaths(scene, findings);
    CheckStartStates(scene, findings);
    Needs needs = SceneNeeds(scene);
    CheckIds("audio id", needs.Audio, AudioReceivers(scene), true, findings);
    CheckIds("button id", needs.Buttons,
             ReceiversOf<GazeButton>(scene, [](const GazeButton& b) { return b.Id; }), true,
             findings);
    // Elements pass false, so several sprites may share an id without a finding.
    CheckIds("element id", AsSet(StoryVocabulary::ElementIds()),
             ReceiversOf<SpriteBehaviour>(scene, [](const SpriteBehaviour& s) { return s.Id; }),
             false, findings);
    CheckIds("void id", AsSet(StoryVocabulary::VoidIds()), VoidReceivers(scene), true, findings);
    CheckIds("distortion void id", AsSet(StoryVocabulary::DistortionVoidIds()),
             ReceiversOf<DistortionVoid>(scene, [](const DistortionVoid& d) { return d.Id; }), true,
             findings);
    // Findings go to standard output, a scene that does not load to standard error.
    for (const std::string& finding : findings) {
        std::cout << aSceneFile << ": " << finding << '\n';
    }
    if (findings.empty()) {
        std::cout << aSceneFile << ": clean\n";
        return 0;
    }
    std::cout << findings.size() << " finding" << (findings.size() == 1 ? "" : "s") << '\n';
    return 1;
}
