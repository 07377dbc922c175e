#pragma once

#include <string>
#include <vector>

// `ostmere play`: the story headless at exactly 60 frames per second of simulated time, as fast
// as the machine runs. Exit 0 when --until was reached, 1 when --max-seconds ran out first or
// an output could not be written whole, 2 for a usage or scene error or an output that cannot
// be opened, 128 + the signal when SIGINT or SIGTERM stopped it (no output is then written).
struct PlayOptions {
    std::string Scene;               // scene file
    std::string ViewerKind = "auto"; // auto, none or a viewer file
    // "end": the story reloaded the scene and the new scene entered its start state;
    // "end:N": the same after N reloads; otherwise a state name.
    std::string Until = "end";
    double MaxSeconds = 3600.0;    // of simulated time
    std::vector<std::string> Sets; // [OBJECTPATH:]Type.Field=JSON
    std::string DataDir;
    std::string TraceFile;   // "-" for stdout
    std::string AudioOut;    // WAV file of the run's mixed sound
    bool Loudness = false;   // measure AudioOut's loudness and print it
    std::string CaptionsOut; // WebVTT file of the run's captions
    bool Quiet = false;
    bool Bench = false;
};

int RunPlay(const PlayOptions& aOptions);
