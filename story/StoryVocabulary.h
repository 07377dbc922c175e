#pragma once

#include <string>
#include <vector>

// The ids the story director sends, by the kind of component that must carry them, read from
// the story's script in the order they first appear. The scene checker compares a scene with
// it; a test checks it against a whole run of the story. Ids that come from the scene itself
// (the sellable objects, the debug buttons) are not listed here.
struct StoryVocabulary {
    static const std::vector<std::string>& AudioIds();   // names of audio sources
    static const std::vector<std::string>& ButtonIds();  // gaze button ids in `unlock`
    static const std::vector<std::string>& ElementIds(); // sprite ids of element and paint cues
    static const std::vector<std::string>& VoidIds();    // void object names in START_VOID
    static const std::vector<std::string>& DistortionVoidIds(); // distortion void ids
    static inline const std::string SellAudioPrefix = "sell_";  // + the sold item's button id
};
