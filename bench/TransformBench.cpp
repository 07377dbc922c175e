#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

#include <string>

// Per-frame transform figures under a chain of ancestors that do not move, as the arrow that
// faces the camera every frame has: its LookAt at an unmoved eye, and a leaf's world position.
// Each reports the user counter ns_per_item (nanoseconds per call).

namespace {

void SetNanosecondsPerCall(benchmark::State& aState) {
    aState.counters["ns_per_item"] =
        benchmark::Counter(1e-9 * static_cast<double>(aState.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// aLevels objects, each below the one before and each moved, turned and scaled; the last.
Engine::Transform& MakeChain(int aLevels) {
    Engine::Transform* parent = nullptr;
    for (int level = 0; level < aLevels; ++level) {
        Engine::Transform& transform =
            Engine::GameObject::Create("Level" + std::to_string(level), parent).GetTransform();
        transform.LocalPosition = {0.5f, 1.0f, 2.0f};
        transform.SetLocalEulerAngles({10.0f, 20.0f * static_cast<float>(level), 0.0f});
        transform.LocalScale = glm::vec3(1.5f);
        parent = &transform;
    }
    return *parent;
}

void LookAtUnmoved(benchmark::State& aState) {
    Engine::ProcessState::Reset();
    Engine::Transform& leaf = MakeChain(static_cast<int>(aState.range(0)));
    const glm::vec3 eye(0.0f, 1.6f, 0.0f);
    for (auto _ : aState) {
        leaf.LookAt(eye);
        benchmark::DoNotOptimize(leaf.LocalRotation);
    }
    SetNanosecondsPerCall(aState);
    Engine::ProcessState::Reset();
}

void WorldPositionUnmoved(benchmark::State& aState) {
    Engine::ProcessState::Reset();
    const Engine::Transform& leaf = MakeChain(static_cast<int>(aState.range(0)));
    for (auto _ : aState) {
        benchmark::DoNotOptimize(leaf.Position());
    }
    SetNanosecondsPerCall(aState);
    Engine::ProcessState::Reset();
}

} // namespace

// Levels: a root alone, and the arrow's depth below its root.
BENCHMARK(LookAtUnmoved)->Arg(1)->Arg(5);
BENCHMARK(WorldPositionUnmoved)->Arg(1)->Arg(5);
