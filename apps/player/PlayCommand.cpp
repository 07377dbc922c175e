#include "apps/player/PlayCommand.h"

#include "apps/player/SceneSets.h"
#include "apps/player/SoundtrackRecorder.h"
#include "apps/player/StoryObserver.h"
#include "apps/player/TraceFile.h"
#include "apps/player/Viewer.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/SceneReader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

constexpr int kFramesPerSecond = 60;

// When --until is reached.
class Goal {
public:
    explicit Goal(const std::string& aUntil) {
        if (aUntil == "end") {
            _reloads = 1;
        } else if (aUntil.rfind("end:", 0) == 0) {
            _reloads = std::stoi(aUntil.substr(4));
        } else {
            _state = aUntil;
        }
    }
    void SceneLoaded() { ++_loads; }
    void StateChanged(const std::string& aState) {
        if (_state.empty() ? _loads > _reloads : aState == _state) {
            _reached = true;
        }
    }
    bool Reached() const { return _reached; }

private:
    std::string _state;
    int _reloads = 0;
    int _loads = 0;
    bool _reached = false;
};

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

bool ValidUntil(const std::string& aUntil) {
    if (aUntil.rfind("end:", 0) != 0) {
        return !aUntil.empty();
    }
    std::string count = aUntil.substr(4);
    return !count.empty() && count.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(count) >= 1;
}

} // namespace

int RunPlay(const PlayOptions& aOptions) {
    if (!ValidUntil(aOptions.Until)) {
        std::cerr << "ostmere play: --until takes end, end:N (N >= 1) or a state name\n";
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
    TraceFile trace;
    if (!trace.Open(aOptions.TraceFile)) {
        std::cerr << "ostmere play: cannot write the trace file " << aOptions.TraceFile << '\n';
        return 2;
    }
    std::unique_ptr<SoundtrackRecorder> soundtrack;
    if (!aOptions.AudioOut.empty()) {
        soundtrack = std::make_unique<SoundtrackRecorder>(OSTMERE_SOUNDS_DIR);
        std::string error;
        if (!soundtrack->Open(aOptions.AudioOut, error)) {
            std::cerr << "ostmere play: --audio-out " << error << '\n';
            return 2;
        }
    }
    if (!aOptions.DataDir.empty()) {
        Engine::Platform::SetPersistentDataPath(aOptions.DataDir);
    }
    Engine::Log::SetEcho(!aOptions.Quiet);
    Goal goal(aOptions.Until);
    std::vector<double> residentAtLoad;
    int exitCode = 1;
    long frame = 0;
    auto wallStart = std::chrono::steady_clock::now();
    {
        StoryObserver observer(trace.Stream(), !aOptions.Quiet && !trace.IsStdout());
        observer.OnSceneLoad = [&](const std::string&) {
            goal.SceneLoaded();
            residentAtLoad.push_back(ResidentMegabytes());
        };
        observer.OnStateChange = [&](const std::string& aState) { goal.StateChanged(aState); };
        Engine::SceneManager::SetOverrides(overrides);
        std::string error;
        if (!Engine::SceneManager::LoadFile(aOptions.Scene, error)) {
            std::cerr << "ostmere play: " << error << '\n';
            return 2;
        }
        if (soundtrack) {
            soundtrack->RecordFrame();
        }
        const long lastFrame = static_cast<long>(aOptions.MaxSeconds * kFramesPerSecond);
        while (frame < lastFrame) {
            ++frame;
            double time = static_cast<double>(frame) / kFramesPerSecond;
            observer.SetClock(time, frame);
            viewer->Update(time, Engine::FrameLoop::kHeadlessDelta);
            Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
            if (soundtrack) {
                soundtrack->RecordFrame();
            }
            if (goal.Reached()) {
                exitCode = 0;
                break;
            }
        }
        Engine::SceneManager::Unload();
    }
    double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (soundtrack && !soundtrack->Close()) {
        std::cerr << "ostmere play: --audio-out " << aOptions.AudioOut << " is incomplete\n";
        exitCode = 1;
    }
    double simulated = static_cast<double>(frame) / kFramesPerSecond;
    if (exitCode == 1) {
        std::cerr << "ostmere play: --max-seconds " << aOptions.MaxSeconds
                  << " ran out before --until " << aOptions.Until << '\n';
    }
    if (aOptions.Bench) {
        std::printf("wall %.3f s, frames %ld, simulated %.1f s, %.0f times real time, peak memory "
                    "%.1f MB\n",
                    wallSeconds, frame, simulated, simulated / std::max(wallSeconds, 1e-9),
                    PeakMegabytes());
        for (std::size_t i = 0; i < residentAtLoad.size(); ++i) {
            std::printf("resident memory at load %zu: %.1f MB\n", i + 1, residentAtLoad[i]);
        }
    }
    return exitCode;
}
