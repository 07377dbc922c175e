/*
 * Derives the lists of ids from the script, so they follow the tables without separate upkeep. The
 * first request walks the cue lists once, passing each cue to a visitor that files its ids by
 * kind; later requests return the stored result.
 */
#include "story/StoryVocabulary.h"

#include "story/StoryScript.h"

#include <algorithm>
#include <variant>

namespace {

struct Vocabulary {
    // Kinds are kept apart because one id can serve in two: phone_op_tafel is both a button and an
    // element.
    std::vector<std::string> Audio, Buttons, Elements, Voids, DistortionVoids;
};

// Drops empty ids and repeats, keeping the order of first appearance.
void Add(std::vector<std::string>& aIds, const std::string& aId) {
    if (!aId.empty() && std::find(aIds.begin(), aIds.end(), aId) == aIds.end()) {
        aIds.push_back(aId);
    }
}

// What each cue sends, including the sounds that its operation plays on its own.
struct Reader {
    // A reference, because a new Reader is made for each cue and they must all fill the same
    // lists.
    Vocabulary& Ids;

    void operator()(const StoryScript::Audio& aCue) const { Add(Ids.Audio, aCue.AudioId); }
    void operator()(const StoryScript::Volume& aCue) const { Add(Ids.Audio, aCue.AudioId); }
    void operator()(const StoryScript::Unlock& aCue) const { Add(Ids.Buttons, aCue.ButtonId); }
    void operator()(const StoryScript::Element& aCue) const { Add(Ids.Elements, aCue.ElementId); }
    void operator()(const StoryScript::StartVoid& aCue) const {
        Add(Ids.Voids, aCue.Properties.VoidId);
        Add(Ids.Audio, aCue.Properties.VoidAudioId);
    }
    void operator()(const StoryScript::StartDistortionVoid& aCue) const {
        Add(Ids.DistortionVoids, aCue.Id);
        // PhoneVoid starts with PlayAudio false and adds no sound here; its stop cue does.
        if (aCue.PlayAudio) {
            Add(Ids.Audio, StoryScript::DistortionAudioId);
        }
    }
    void operator()(const StoryScript::StopDistortionVoid& aCue) const {
        Add(Ids.DistortionVoids, aCue.Id);
        Add(Ids.Audio, StoryScript::DistortionAudioId);
    }
    void operator()(const StoryScript::TimeJump&) const {
        Add(Ids.Audio, StoryScript::ClockTickAudioId);
        Add(Ids.Audio, StoryScript::TimeWarpAudioId);
    }
    // Takes the cue types without an overload above. A new type that carries ids would compile and
    // be skipped silently until it gets one.
    void operator()(const auto&) const {}
};

const Vocabulary& Read() {
    // Built on the first call, thread-safely, and kept until exit, so the returned references stay
    // valid.
    static const Vocabulary kVocabulary = [] {
        Vocabulary ids;
        for (const StoryScript::Cues* cues : StoryScript::AllCues()) {
            for (const StoryScript::Cue& cue : *cues) {
                std::visit(Reader{ids}, cue);
            }
        }
        return ids;
    }();
    return kVocabulary;
}

} // namespace

const std::vector<std::string>& StoryVocabulary::AudioIds() {
    return Read().Audio;
}

const std::vector<std::string>& StoryVocabulary::ButtonIds() {
    return Read().Buttons;
}

const std::vector<std::string>& StoryVocabulary::ElementIds() {
    return Read().Elements;
}

const std::vector<std::string>& StoryVocabulary::VoidIds() {
    return Read().Voids;
}

const std::vector<std::string>& StoryVocabulary::DistortionVoidIds() {
    return Read().DistortionVoids;
}
