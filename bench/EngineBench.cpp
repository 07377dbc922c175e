/*
 * Measures what the engine's tweens, timers, routines, event bus and scene loading cost per item.
 * The engine benchmarks share one shape: FreshProcess resets the global state, the items are set
 * up, the timed loop does one frame's or one load's work, and the total is divided by the item
 * count. Where a frame is played, Time::Advance comes before the Update that uses the new time.
 * The peers, tweeny, a std::function loop and boost.signals2, need no reset because they touch no
 * engine state.
 */
#include "apps/player/PlayerComponents.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/EventDispatcher.h"

#include <benchmark/benchmark.h>
#include <boost/signals2.hpp>
#include <nlohmann/json.hpp>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <any>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Engine figures per item (tween, listener, timer, routine, scene object), each beside a peer
// where one exists: tweeny for tweens, a plain std::function loop and boost.signals2 for the
// bus. Every benchmark reports the user counter ns_per_item.

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no tween of a benchmark completes while it is measured.
constexpr float kLongSeconds = 1.0e6f;

void SetItemsPerIteration(benchmark::State& aState, double aItems) {
    // The value is items times iterations in units of 1e9, which is divided by the elapsed seconds
    // and then inverted. 1000 items over 2000 iterations in 0.1 s give 0.002 / 0.1 = 0.02, so 50
    // ns per item.
    aState.counters["ns_per_item"] =
        benchmark::Counter(aItems * 1e-9 * static_cast<double>(aState.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GrowthArgs(benchmark::internal::Benchmark* aBenchmark) {
    // Three sizes a factor of ten apart: a flat ns_per_item means the cost grows linearly with the
    // count, a rising one that it grows faster or that the caches no longer hold the data.
    aBenchmark->Arg(1000)->Arg(10000)->Arg(100000);
}

// Resets the engine's process-wide state on both sides of a benchmark, so that what one registers
// does not carry over into the next. Declare it before anything is registered, since the
// constructor resets as well. Log echo is switched off so that printing does not disturb the
// timing.
struct FreshProcess {
    FreshProcess() {
        RegisterPlayerComponents();
        Engine::Log::SetEcho(false);
        Engine::ProcessState::Reset();
    }
    ~FreshProcess() { Engine::ProcessState::Reset(); }
};

void TweenStep(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    // Sized once and never resized: the tweens are given references to the elements, which a
    // reallocation would leave dangling. At 60 frames a second a tween of kLongSeconds needs 60
    // million updates to end.
    std::vector<float> values(count, 0.0f);
    for (float& value : values) {
        Engine::Tweens::To(value, 1.0f, kLongSeconds).SetEase(Engine::Ease::QUAD_OUT);
    }
    for (auto _ : aState) {
        Engine::Time::Advance(kFrame);
        Engine::Tweens::Update();
        benchmark::DoNotOptimize(values.data());
    }
    SetItemsPerIteration(aState, static_cast<double>(count));
}

// The kinds the bundled story steps most, in turn: an endless sine yoyo on a float field with
// an update step, a sine tween through a getter and a setter, and a 3-vector field tween.
void TweenKindsStep(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    std::vector<float> values(count, 0.0f);
    std::vector<glm::vec3> vectors(count, glm::vec3(0.0f));
    long updates = 0;
    for (std::size_t i = 0; i < count; ++i) {
        float& value = values[i];
        // The kinds alternate by index, so they lie interleaved and in near equal numbers: 334,
        // 333 and 333 for a count of 1000.
        switch (i % 3) {
        case 0:
            // Five seconds are 300 frames, so the turns of the yoyo fall within a longer
            // measurement and are part of its cost, while the endless loop keeps the number of
            // live tweens constant.
            Engine::Tweens::To(value, 1.0f, 5.0f)
                .SetEase(Engine::Ease::SINE_IN_OUT)
                .SetLoops(-1, Engine::LoopType::YOYO)
                .OnUpdate([&updates] { ++updates; });
            break;
        case 1:
            // Capturing the loop's reference captures the vector element it is bound to, so both
            // closures stay valid after this pass of the loop.
            Engine::Tweens::To([&value] { return value; },
                               [&value](float aValue) { value = aValue; }, 1.0f, kLongSeconds)
                .SetEase(Engine::Ease::SINE_IN_OUT);
            break;
        default:
            Engine::Tweens::To(vectors[i], glm::vec3(1.0f), kLongSeconds);
            break;
        }
    }
    for (auto _ : aState) {
        Engine::Time::Advance(kFrame);
        Engine::Tweens::Update();
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    benchmark::DoNotOptimize(updates);
    SetItemsPerIteration(aState, static_cast<double>(count));
}

// The progress bar's fade while the gaze misses: every tween restarted before each update,
// which starts it anew from the value it reached.
void TweenRestartedAgain(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    std::vector<float> values(count, 1.0f);
    std::vector<Engine::TweenHandle> tweens;
    tweens.reserve(count);
    for (float& value : values) {
        tweens.push_back(Engine::Tweens::To([&value] { return value; },
                                            [&value](float aValue) { value = aValue; }, 0.0f, 0.3f)
                             .SetEase(Engine::Ease::LINEAR));
    }
    // One update before the timing starts, so that the first measured Restart already meets tweens
    // that have been through an update.
    Engine::Tweens::Update();
    for (auto _ : aState) {
        Engine::Time::Advance(kFrame);
        // The fade lasts 0.3 s, or 18 frames, but is restarted every frame, so no tween gets to
        // its end and the count stays the same.
        for (Engine::TweenHandle& tween : tweens) {
            benchmark::DoNotOptimize(tween.Restart());
        }
        Engine::Tweens::Update();
    }
    SetItemsPerIteration(aState, static_cast<double>(count));
}

void TweenyStep(benchmark::State& aState) {
    const auto count = static_cast<std::size_t>(aState.range(0));
    std::vector<float> values(count, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The same curve and end values as in TweenStep, so that the two differ in the library and
        // not in the easing.
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(static_cast<int>(kLongSeconds))
                             .via(tweeny::easing::quadraticOut));
    }
    for (auto _ : aState) {
        for (std::size_t i = 0; i < count; ++i) {
            // tweeny steps by whole duration units; 16 of them stand for one frame, taken as
            // milliseconds. Storing the result makes this loop write one float per item, as the
            // engine's tweens do.
            values[i] = tweens[i].step(16);
        }
        benchmark::DoNotOptimize(values.data());
    }
    SetItemsPerIteration(aState, static_cast<double>(count));
}

// The receiver shared by the bus and its two peers. Its work is a single increment, so the time
// measured is nearly all the cost of the call itself.
struct Listener {
    long Calls = 0;
    void Handle(const std::string&, const std::any&) { ++Calls; }
};

// Built once for the program, so that no benchmark times the construction of the event name.
const std::string kEvent = "BENCH_EVENT";

void BusDispatch(benchmark::State& aState) {
    FreshProcess process;
    // The delegates are bound to the addresses of these elements, so the vector must not grow once
    // the first one is bound.
    std::vector<Listener> listeners(static_cast<std::size_t>(aState.range(0)));
    for (Listener& listener : listeners) {
        EventDispatcher::Ins().AddEventListener(
            kEvent, GameEventDelegate::Bind<&Listener::Handle>(&listener));
    }
    const std::any payload;
    for (auto _ : aState) {
        // One dispatch reaches the whole list of listeners, which is why the time is divided by
        // their number and not by the number of dispatches.
        EventDispatcher::Ins().DispatchEvent(kEvent, payload);
    }
    benchmark::DoNotOptimize(listeners.front().Calls);
    SetItemsPerIteration(aState, static_cast<double>(listeners.size()));
}

void FunctionLoop(benchmark::State& aState) {
    std::vector<Listener> listeners(static_cast<std::size_t>(aState.range(0)));
    std::vector<std::function<void(const std::string&, const std::any&)>> functions;
    for (Listener& listener : listeners) {
        functions.emplace_back([&listener](const std::string& aType, const std::any& aData) {
            listener.Handle(aType, aData);
        });
    }
    const std::any payload;
    for (auto _ : aState) {
        // The floor for the comparison: the same signature and handler behind std::function,
        // without looking up an event name or managing connections.
        for (const auto& function : functions) {
            function(kEvent, payload);
        }
    }
    benchmark::DoNotOptimize(listeners.front().Calls);
    SetItemsPerIteration(aState, static_cast<double>(listeners.size()));
}

void Signals2(benchmark::State& aState) {
    std::vector<Listener> listeners(static_cast<std::size_t>(aState.range(0)));
    boost::signals2::signal<void(const std::string&, const std::any&)> signal;
    for (Listener& listener : listeners) {
        // The returned connection is dropped, which does not disconnect the slot; it stays until
        // the signal is destroyed, and that happens before the listeners it refers to are.
        signal.connect([&listener](const std::string& aType, const std::any& aData) {
            listener.Handle(aType, aData);
        });
    }
    const std::any payload;
    for (auto _ : aState) {
        signal(kEvent, payload);
    }
    benchmark::DoNotOptimize(listeners.front().Calls);
    SetItemsPerIteration(aState, static_cast<double>(listeners.size()));
}

// Registers N timers, all due at the next update, and fires them in that update.
void TimersDue(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    long fired = 0;
    for (auto _ : aState) {
        // Registration is inside the timed loop, so the figure is the cost of adding and firing a
        // timer together. Each pass adds its own timers again, because the update has used up the
        // previous ones.
        for (std::size_t i = 0; i < count; ++i) {
            Engine::Timers::After(0.0f, [&fired] { ++fired; });
        }
        Engine::Time::Advance(kFrame);
        Engine::Timers::Update();
    }
    benchmark::DoNotOptimize(fired);
    SetItemsPerIteration(aState, static_cast<double>(count));
}

// Registers N timers and cancels every one through its handle, oldest first.
void TimerCancel(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    std::vector<Engine::TimerHandle> handles(count);
    for (auto _ : aState) {
        for (std::size_t i = 0; i < count; ++i) {
            // Time is not advanced in this benchmark, so a delay of one second never runs out and
            // each timer is still pending when it is cancelled. The handles are overwritten on the
            // next pass.
            handles[i] = Engine::Timers::After(1.0f, [] {});
        }
        for (Engine::TimerHandle& handle : handles) {
            handle.Cancel();
        }
    }
    SetItemsPerIteration(aState, static_cast<double>(count));
}

class RoutineOwner : public Engine::Behaviour {
public:
    long Resumes = 0;
    // Never returns: it suspends at each wait and counts when it is resumed. The frame refers to
    // its owner through this, so the owner must outlive the routine.
    Engine::Routine EveryFrame() {
        while (true) {
            co_await Engine::Routines::Wait(0.0f);
            ++Resumes;
        }
    }
};

void RoutinesResume(benchmark::State& aState) {
    FreshProcess process;
    const auto count = static_cast<std::size_t>(aState.range(0));
    auto& owner = Engine::GameObject::Create("RoutineOwner").AddComponent<RoutineOwner>();
    for (std::size_t i = 0; i < count; ++i) {
        // All the routines run on one owner and add to the same counter, so the figure covers
        // resuming them and not the cost of many objects.
        Engine::Routines::Start(owner, owner.EveryFrame());
    }
    for (auto _ : aState) {
        Engine::Time::Advance(kFrame);
        Engine::Routines::Update();
    }
    benchmark::DoNotOptimize(owner.Resumes);
    SetItemsPerIteration(aState, static_cast<double>(count));
}

void AddListeners(benchmark::State& aState) {
    FreshProcess process;
    std::vector<Listener> listeners(static_cast<std::size_t>(aState.range(0)));
    for (auto _ : aState) {
        // Fetched again on each pass because Destroy ends the previous bus, and a reference kept
        // from before would dangle. Making the new bus is therefore part of the time.
        EventDispatcher& bus = EventDispatcher::Ins();
        for (Listener& listener : listeners) {
            bus.AddEventListener(kEvent, GameEventDelegate::Bind<&Listener::Handle>(&listener));
        }
        // The bus is thrown away with the timer paused; otherwise listeners would pile up from
        // pass to pass and the figure would no longer be for this count.
        aState.PauseTiming();
        EventDispatcher::Destroy();
        aState.ResumeTiming();
    }
    SetItemsPerIteration(aState, static_cast<double>(listeners.size()));
}

// The bundled scene with its object list repeated aCopies times, and its object count.
std::string RepeatedScene(int aCopies, std::size_t& aObjects) {
    std::ifstream in(std::string(OSTMERE_ASSETS_DIR) + "/ostmere.scene.json");
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments make malformed text throw and let comments in the scene file pass.
    nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, true, true);
    nlohmann::json objects = nlohmann::json::array();
    for (int copy = 0; copy < aCopies; ++copy) {
        // Each copy's roots get a suffix, and its references follow, so that no path is
        // shared between copies (the reader refuses an ambiguous reference).
        const std::string suffix = copy == 0 ? "" : "~" + std::to_string(copy);
        std::function<void(nlohmann::json&)> renameReferences = [&](nlohmann::json& aValue) {
            if (aValue.is_object() && aValue.contains("ref") && aValue["ref"].is_string()) {
                std::string path = aValue["ref"].get<std::string>();
                // The suffix goes at the end of the path's first segment, the root's name: with
                // "~1", "Audio/piano" becomes "Audio~1/piano". A path without a slash makes find
                // return npos, which min cuts to the length, so "Audio" becomes "Audio~1".
                aValue["ref"] = path.insert(std::min(path.find('/'), path.size()), suffix);
            }
            for (auto& child : aValue) {
                if (child.is_structured()) {
                    renameReferences(child);
                }
            }
        };
        // Taken by value on purpose: the renaming changes the copy, and the parsed scene keeps its
        // plain names for the next round.
        for (nlohmann::json object : scene["objects"]) {
            object["name"] = object["name"].get<std::string>() + suffix;
            renameReferences(object);
            objects.push_back(std::move(object));
        }
    }
    // Counts a list and, recursively, the children below it: a root with two children, one of
    // which has a child of its own, gives 1 + 2 + 1 = 4.
    std::function<std::size_t(const nlohmann::json&)> countObjects =
        [&](const nlohmann::json& aList) {
            std::size_t count = aList.size();
            for (const auto& object : aList) {
                if (object.contains("children")) {
                    count += countObjects(object["children"]);
                }
            }
            return count;
        };
    // Must come before the move on the next line, which leaves objects without its content.
    aObjects = countObjects(objects);
    scene["objects"] = std::move(objects);
    return scene.dump();
}

// Reads and installs the scene (every creation step runs), which unloads the one before; the
// first load, outside the measurement, decodes the assets.
void SceneLoad(benchmark::State& aState) {
    FreshProcess process;
    std::size_t objects = 0;
    const std::string text = RepeatedScene(static_cast<int>(aState.range(0)), objects);
    // Shared by the warm-up and the timed loop. On failure it marks the benchmark as skipped and
    // returns false, and the caller must then leave at once, since no new scene was installed.
    auto load = [&] {
        auto result = Engine::SceneReader::ReadText(text, "bench", OSTMERE_ASSETS_DIR);
        if (!result.LoadedScene) {
            aState.SkipWithError(result.Error.c_str());
            return false;
        }
        Engine::SceneManager::Install(std::move(result.LoadedScene));
        return true;
    };
    if (!load()) {
        return;
    }
    for (auto _ : aState) {
        if (!load()) {
            return;
        }
    }
    Engine::SceneManager::Unload();
    SetItemsPerIteration(aState, static_cast<double>(objects));
}

} // namespace

BENCHMARK(TweenStep)->Apply(GrowthArgs);
BENCHMARK(TweenyStep)->Apply(GrowthArgs);
BENCHMARK(TweenKindsStep)->Apply(GrowthArgs);
BENCHMARK(TweenRestartedAgain)->Apply(GrowthArgs);
BENCHMARK(BusDispatch)->Apply(GrowthArgs);
BENCHMARK(FunctionLoop)->Apply(GrowthArgs);
BENCHMARK(Signals2)->Apply(GrowthArgs);
BENCHMARK(TimersDue)->Apply(GrowthArgs);
BENCHMARK(TimerCancel)->Apply(GrowthArgs);
BENCHMARK(RoutinesResume)->Apply(GrowthArgs);
BENCHMARK(AddListeners)->Apply(GrowthArgs);
// The arguments are copies of the bundled scene, not objects; the figure is still per object,
// because RepeatedScene reports how many there are.
BENCHMARK(SceneLoad)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
