#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <string>
#include <vector>

// One line of a trace that `ostmere play --trace` writes: player time, frame, kind and the
// kind's own fields ("name" and "payload" of an event, "id" and "action" of audio, ...).
struct TraceEntry {
    double Time = 0.0; // player seconds, from the first frame, across reloads
    std::string Kind;  // "event", "audio", "gaze", "log", "scene"
    nlohmann::json Fields;
};

// Reads a trace of JSON lines; blank lines are skipped.
class TraceReader {
public:
    // False with aError naming aSourceName and the line when a line is no JSON object with a
    // number "t" and a string "kind", or when the trace holds no line at all.
    static bool Read(std::istream& aInput, const std::string& aSourceName,
                     std::vector<TraceEntry>& aEntries, std::string& aError);
};
