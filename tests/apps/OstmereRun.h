#pragma once

#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs of the `ostmere` executable as a user starts it, with what they print and trace.
namespace Testing {

inline const std::string kBinary = OSTMERE_BINARY;
inline const std::string kScene = std::string(OSTMERE_SOURCE_DIR) + "/assets/ostmere.scene.json";

struct PlayRun {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
    std::string TraceText;
    std::vector<nlohmann::json> Trace;
};

// Runs `ostmere ARGS` with its own data folder; the trace is read back when aTrace is set.
inline PlayRun Ostmere(const std::string& aArguments, bool aTrace = false) {
    const TempFolder scratch;
    const std::filesystem::path folder = scratch.Path();
    std::string command = kBinary + " " + aArguments;
    if (aTrace) {
        command += " --data-dir " + (folder / "data").string() + " --trace " +
                   (folder / "trace.jsonl").string();
    }
    command += " > " + (folder / "out.txt").string() + " 2> " + (folder / "err.txt").string();
    int status = std::system(command.c_str());
    PlayRun run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Stdout = ReadFile(folder / "out.txt");
    run.Stderr = ReadFile(folder / "err.txt");
    if (aTrace) {
        run.TraceText = ReadFile(folder / "trace.jsonl");
        std::istringstream trace(run.TraceText);
        for (std::string line; std::getline(trace, line);) {
            run.Trace.push_back(nlohmann::json::parse(line));
        }
    }
    return run;
}

inline std::vector<nlohmann::json> Events(const PlayRun& aRun, const std::string& aName) {
    std::vector<nlohmann::json> found;
    for (const auto& line : aRun.Trace) {
        if (line["kind"] == "event" && line["name"] == aName) {
            found.push_back(line);
        }
    }
    return found;
}

// Player time of the first delivery of aName with aPayload (a string), or -1.
inline double TimeOf(const PlayRun& aRun, const std::string& aName, const std::string& aPayload) {
    for (const auto& line : Events(aRun, aName)) {
        if (line["payload"].is_string() && line["payload"] == aPayload) {
            return line["t"].get<double>();
        }
    }
    return -1.0;
}

} // namespace Testing
