/*
 * Runs the story without a window in fixed steps of simulated time until a goal or a time limit is
 * met, then finishes the requested outputs and turns the outcome into an exit code. Options are
 * checked first, outputs are prepared next and the scene is loaded last, so a bad option costs no
 * run. During the run the observer's callbacks feed Goal and the load figures, while each frame
 * passes through the viewer, the frame loop and the recorders in that order. A stop signal ends
 * the loop and returns before an output is closed.
 */
#include "apps/player/PlayCommand.h"

#include "apps/player/CaptionsRecorder.h"
#include "apps/player/SceneSets.h"
#include "apps/player/SoundtrackRecorder.h"
#include "apps/player/StopSignal.h"
#include "apps/player/StoryObserver.h"
#include "apps/player/TraceFile.h"
#include "apps/player/Viewer.h"
#include "engine/platform/OutputFile.h"
#include "engine/scenefile/FieldCodec.h"
#include "framework/EventDispatcher.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Object.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/SceneLoader.h"
#include "story/StoryStates.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

constexpr int kFramesPerSecond = 60;

// Keeps the frame count in range: 1e9 seconds at 60 frames each make 6e10 frames, which a 64-bit
// long holds.
constexpr double kMostSeconds = 1e9;

// N of "end:N", none when the text is not a whole number from 1 up that fits in an int.
std::optional<int> ReloadCount(const std::string& aCount) {
    int count = 0;
    auto [end, error] = std::from_chars(aCount.data(), aCount.data() + aCount.size(), count);
    // from_chars stops at the first character that is not a digit, so "3x" is caught by end
    // falling short of the text, and "2147483648" by the range error. Zero and negative numbers do
    // parse and are refused by the last test.
    if (aCount.empty() || error != std::errc() || end != aCount.data() + aCount.size() ||
        count < 1) {
        return std::nullopt;
    }
    return count;
}

// When --until is reached; aUntil has passed ValidUntil.
class Goal {
public:
    // The three forms end up in two fields: "end" sets _reloads to 1, "end:3" sets it to 3, and a
    // state name fills _state and leaves _reloads unused. The count is dereferenced without a
    // check, which is why ValidUntil has to come first.
    explicit Goal(const std::string& aUntil) {
        if (aUntil == "end") {
            _reloads = 1;
        } else if (aUntil.rfind("end:", 0) == 0) {
            _reloads = *ReloadCount(aUntil.substr(4));
        } else {
            _state = aUntil;
        }
    }
    void SceneLoaded() { ++_loads; }
    void StateChanged(const std::string& aState) {
        // Without a state name, the first state change after enough loads counts. The first load
        // is no reload, so "end" waits for _loads to be 2 (1 > 1 is false, 2 > 1 is true) and
        // "end:3" for 4. SceneLoaded must therefore be called before the new scene's first state
        // change.
        if (_state.empty() ? _loads > _reloads : aState == _state) {
            _reached = true;
        }
    }
    bool Reached() const { return _reached; }

private:
    std::string _state;
    int _reloads = 0;
    int _loads = 0;
    // Stays set once the goal is met, even if the story moves on to another state within the same
    // frame.
    bool _reached = false;
};

// Taken when a scene has loaded and begun; equal from load to load unless something leaks.
struct LoadFigures {
    double ResidentMegabytes;
    std::size_t Listeners;
    std::size_t LiveObjects;
};

// The second number in statm counts resident pages, so 25600 pages of 4096 bytes come to 104.9 MB.
// If the file cannot be read, resident stays 0 and so does the result.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Linux gives ru_maxrss in kilobytes, hence a division by a thousand here and by a million in
// ResidentMegabytes. It is the highest value of the whole process so far, not that of one load.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

bool ValidUntil(const std::string& aUntil) {
    // rfind from position 0 can match only at the start, which makes it a prefix test. Text that
    // starts with "end:" is judged as a reload count and not compared with the state names.
    if (aUntil.rfind("end:", 0) != 0) {
        const auto& states = Korvel::Ostmere::StoryStates::All;
        return aUntil == "end" || std::find(states.begin(), states.end(), aUntil) != states.end();
    }
    return ReloadCount(aUntil.substr(4)).has_value();
}

} // namespace

int RunPlay(const PlayOptions& aOptions) {
    if (!ValidUntil(aOptions.Until)) {
        std::cerr << "ostmere play: --until \"" << aOptions.Until
                  << "\": expected end, end:N (N from 1 to " << std::numeric_limits<int>::max()
                  << ") or a state of the story"
                  << Engine::DidYouMean(aOptions.Until, Korvel::Ostmere::StoryStates::All) << '\n';
        return 2;
    }
    // NaN would slip past both range tests, since it compares false with any number, so isfinite
    // is needed beside them.
    if (!std::isfinite(aOptions.MaxSeconds) || aOptions.MaxSeconds <= 0.0 ||
        aOptions.MaxSeconds > kMostSeconds) {
        std::cerr << "ostmere play: --max-seconds takes a number of seconds above 0 and at most "
                  << kMostSeconds << '\n';
        return 2;
    }
    std::vector<Engine::SceneOverride> overrides;
    if (!ParseSceneSets(aOptions.Sets, "ostmere play", overrides)) {
        return 2;
    }
    std::string viewerError;
    std::unique_ptr<Viewer> viewer = Viewer::Make(aOptions.ViewerKind, viewerError);
    if (!viewer) {
        std::cerr << "ostmere play: " << viewerError << '\n';
        return 2;
    }
    if (!aOptions.DataDir.empty()) {
        if (std::optional<std::string> problem =
                Engine::Platform::UsePersistentDataPath(aOptions.DataDir)) {
            std::cerr << "ostmere play: --data-dir: " << *problem << '\n';
            return 2;
        }
    }
    // Before the first output file is opened, so that a stop however early drops its temporary.
    StopSignal::Install();
    TraceFile trace;
    std::string error;
    if (aOptions.TraceFile == "-") {
        trace.OpenStandardOutput();
    } else if (!aOptions.TraceFile.empty() && !trace.Open(aOptions.TraceFile, error)) {
        std::cerr << "ostmere play: cannot write the trace " << aOptions.TraceFile << ": " << error
                  << '\n';
        return 2;
    }
    std::unique_ptr<SoundtrackRecorder> soundtrack;
    if (!aOptions.AudioOut.empty()) {
        soundtrack = std::make_unique<SoundtrackRecorder>(OSTMERE_SOUNDS_DIR);
        if (!soundtrack->Open(aOptions.AudioOut, aOptions.Loudness, error)) {
            std::cerr << "ostmere play: cannot write --audio-out " << aOptions.AudioOut << ": "
                      << error << '\n';
            return 2;
        }
    }
    std::unique_ptr<CaptionsRecorder> captions;
    if (!aOptions.CaptionsOut.empty()) {
        // Checked before the run, so that a long run is not lost at its end.
        if (std::optional<std::string> problem = Engine::OutputFile::Check(aOptions.CaptionsOut)) {
            std::cerr << "ostmere play: cannot write --captions-out " << aOptions.CaptionsOut
                      << ": " << *problem << '\n';
            return 2;
        }
        captions = std::make_unique<CaptionsRecorder>(OSTMERE_SOUNDS_DIR);
    }
    Engine::Log::SetEcho(!aOptions.Quiet);
    Goal goal(aOptions.Until);
    std::vector<LoadFigures> loads;
    // Failure is assumed until the loop sees the goal reached; an output that fails later sets it
    // back to 1.
    int exitCode = 1;
    long frame = 0;
    auto wallStart = std::chrono::steady_clock::now();
    {
        // The observer lives in this block so that it is still there while the scene unloads, yet
        // gone before the trace it points to is closed.
        StoryObserver observer(trace.IsOpen() ? &trace : nullptr,
                               !aOptions.Quiet && !trace.IsStandardOutput());
        // Both callbacks are set before LoadFile, so the first load is counted and becomes load 1
        // of the bench report. They hold goal and loads by reference; both are declared outside
        // the block and outlive the observer.
        observer.OnSceneLoad = [&](const std::string&) {
            goal.SceneLoaded();
            loads.push_back({ResidentMegabytes(),
                             Korvel::Events::EventDispatcher::Ins().ListenerCount(),
                             Engine::Object::LiveCount()});
        };
        observer.OnStateChange = [&](const std::string& aState) { goal.StateChanged(aState); };
        Engine::SceneLoader::SetOverrides(overrides);
        if (!Engine::SceneLoader::LoadFile(aOptions.Scene, error)) {
            std::cerr << "ostmere play: " << error << '\n';
            return 2;
        }
        // Asked only after loading, because a scripted viewer names objects of the scene; an empty
        // string means that nothing is missing.
        if (std::string missing = viewer->CheckScene(); !missing.empty()) {
            std::cerr << "ostmere play: " << missing << '\n';
            Engine::SceneManager::Unload();
            return 2;
        }
        // Records the scene as loaded, at time 0, before a frame is stepped. A run of N frames
        // thus makes N + 1 RecordFrame calls on each recorder.
        if (soundtrack) {
            soundtrack->RecordFrame();
        }
        if (captions) {
            captions->RecordFrame();
        }
        // The product is cut to whole frames: 2.51 seconds give 150.6 and so 150 frames. A limit
        // shorter than one frame gives 0, and the loop does not run.
        const long lastFrame = static_cast<long>(aOptions.MaxSeconds * kFramesPerSecond);
        while (frame < lastFrame && !StopSignal::Received()) {
            ++frame;
            // Worked out from the frame number instead of summed up, so rounding errors do not
            // grow over a long run.
            double time = static_cast<double>(frame) / kFramesPerSecond;
            // The clock is set and the viewer acts before the step, so that events of this frame
            // carry its time and the viewer's input is in place when the frame runs.
            observer.SetClock(time, frame);
            viewer->Update(time, Engine::FrameLoop::kHeadlessDelta);
            Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
            if (soundtrack) {
                soundtrack->RecordFrame();
            }
            if (captions) {
                captions->RecordFrame();
            }
            // Tested after the recorders, so the frame that reaches the goal is still part of the
            // sound and the captions.
            if (goal.Reached()) {
                exitCode = 0;
                break;
            }
        }
        Engine::SceneManager::Unload();
    }
    double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Comes before Close and Write, so a stopped run finishes no output file, even when the goal
    // was reached in its last frame.
    if (StopSignal::Received()) {
        std::cerr << "ostmere play: stopped by " << StopSignal::Name() << " at "
                  << static_cast<double>(frame) / kFramesPerSecond
                  << " s; the trace and the sound are not written\n";
        return StopSignal::ExitCode();
    }
    if (soundtrack && !soundtrack->Close(error)) {
        std::cerr << "ostmere play: cannot write --audio-out " << aOptions.AudioOut << ": " << error
                  << '\n';
        exitCode = 1;
    } else if (soundtrack && soundtrack->IsFull()) {
        // The file closed without an error but lacks the end of the run, which counts as an output
        // not written whole.
        std::cerr << "ostmere play: --audio-out " << aOptions.AudioOut << " holds only the first "
                  << soundtrack->Seconds() << " s of the run: a WAV file ends at 4 GiB\n";
        exitCode = 1;
    }
    if (trace.IsOpen() && !trace.Close(error)) {
        std::cerr << "ostmere play: cannot write the trace " << aOptions.TraceFile << ": " << error
                  << '\n';
        exitCode = 1;
    }
    if (captions) {
        if (auto failure = captions->Write(aOptions.CaptionsOut)) {
            std::cerr << "ostmere play: --captions-out " << aOptions.CaptionsOut << ": " << *failure
                      << '\n';
            exitCode = 1;
        }
    }
    if (soundtrack && soundtrack->Loudness()) {
        LoudnessReport::Print(*soundtrack->Loudness(), std::cout);
    }
    double simulated = static_cast<double>(frame) / kFramesPerSecond;
    if (!goal.Reached()) {
        std::cerr << "ostmere play: --max-seconds " << aOptions.MaxSeconds
                  << " ran out before --until " << aOptions.Until << '\n';
    }
    if (aOptions.Bench) {
        // The floor of 1e-9 keeps the rate finite when the clock shows no time passed. 3600
        // simulated seconds in 12 seconds of wall time print as 300 times real time.
        std::printf("wall %.3f s, frames %ld, simulated %.1f s, %.0f times real time, peak memory "
                    "%.1f MB\n",
                    wallSeconds, frame, simulated, simulated / std::max(wallSeconds, 1e-9),
                    PeakMegabytes());
        for (std::size_t i = 0; i < loads.size(); ++i) {
            std::printf("load %zu: resident memory %.1f MB, bus listeners %zu, live objects %zu\n",
                        i + 1, loads[i].ResidentMegabytes, loads[i].Listeners,
                        loads[i].LiveObjects);
        }
    }
    return exitCode;
}
