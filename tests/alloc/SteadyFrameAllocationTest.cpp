#include "apps/player/PlayerComponents.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

// Every heap allocation of this test binary goes through these, so that a stretch of frames
// can be checked for allocating nothing.
namespace {
std::atomic<long> gAllocations{0};
} // namespace

void* operator new(std::size_t aSize) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(aSize == 0 ? 1 : aSize)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t aSize) {
    return operator new(aSize);
}
void operator delete(void* aMemory) noexcept {
    std::free(aMemory);
}
void operator delete[](void* aMemory) noexcept {
    std::free(aMemory);
}
void operator delete(void* aMemory, std::size_t) noexcept {
    std::free(aMemory);
}
void operator delete[](void* aMemory, std::size_t) noexcept {
    std::free(aMemory);
}

namespace {

// The bundled story with no one looking: after its start it waits for a selection while the
// clock, the ticker, the arrow, the voids' drift and the view interactor's gaze tests (and
// their misses, which fade the progress bar out) run every frame.
class SteadyFrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlayerComponents();
        Engine::ProcessState::Reset();
        Engine::Log::SetEcho(false);
        Engine::Platform::SetPersistentDataPath(_dataFolder.string());
        std::string error;
        ASSERT_TRUE(Engine::SceneLoader::LoadFile(
            std::filesystem::path(OSTMERE_SOURCE_DIR) / "assets/ostmere.scene.json", error))
            << error;
    }
    void TearDown() override {
        Engine::SceneManager::Unload();
        Engine::ProcessState::Reset();
        std::filesystem::remove_all(_dataFolder);
    }

    // Heap allocations made by aFrames frames of the story.
    static long AllocationsOver(int aFrames) {
        const long before = gAllocations.load();
        for (int frame = 0; frame < aFrames; ++frame) {
            Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
        }
        return gAllocations.load() - before;
    }

    std::filesystem::path _dataFolder =
        std::filesystem::temp_directory_path() / ("ostmere-alloc-test-" + std::to_string(getpid()));
};

TEST_F(SteadyFrameAllocationTest, WaitingStoryAllocatesNothingPerFrame) {
    AllocationsOver(5 * 60);
    EXPECT_EQ(AllocationsOver(60 * 60), 0);
}

} // namespace
