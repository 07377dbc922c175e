#pragma once

#include <nlohmann/json.hpp>

#include <functional>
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

// Reads a trace of JSON lines one line at a time, so that a trace of any length needs the
// memory of one line; blank lines are skipped. Every line is checked before it is handed on:
// a JSON object of at most MOST_LINE_BYTES and MOST_DEPTH levels, a number "t" from 0 to
// MOST_SECONDS, a string "kind", and of the fields a timeline reads, the types play writes
// (strings for names, ids and actions, a string or null gaze target, a string "VoidId" and a
// boolean "EndCurrentVoid" in a START_VOID payload).
class TraceReader {
public:
    static constexpr std::size_t MOST_LINE_BYTES = 1 << 20;
    static constexpr int MOST_DEPTH = 64;
    static constexpr double MOST_SECONDS = 1e9; // as play's --max-seconds

    // Hands each line to aEntry in order. False with aError naming aSourceName and the line
    // when a line fails the checks or the input cannot be read, or when it holds no line.
    static bool Read(std::istream& aInput, const std::string& aSourceName,
                     const std::function<void(const TraceEntry&)>& aEntry, std::string& aError);
    // The same, gathering every line.
    static bool Read(std::istream& aInput, const std::string& aSourceName,
                     std::vector<TraceEntry>& aEntries, std::string& aError);
};
