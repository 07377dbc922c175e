/*
 * Gives each test a fresh engine state and a record of what happened in it. Set-up resets the
 * process state before it hooks in a delivery observer and a log sink, which append to the lists
 * that the query methods filter. Tests move the clock by stepping frames of fixed length, so the
 * time and frame number stored with a delivery can be compared with exact expectations.
 */
#include "tests/support/EngineTest.h"

#include "engine/platform/Platform.h"
#include "tests/support/Clips.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/core/ProcessState.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/core/Time.h"
#include "framework/EventDispatcher.h"

#include <cmath>
#include <cstdlib>

namespace Testing {

std::string Delivery::Text() const {
    const std::string* text = std::any_cast<std::string>(&Payload);
    return text ? *text : "";
}

void EngineTest::SetUp() {
    Engine::SceneManager::Unload();
    Engine::ProcessState::Reset();
    Engine::Log::SetEcho(false);
    _dataFolder = std::make_unique<TempFolder>();
    Engine::Platform::SetPersistentDataPath(_dataFolder->Path());
    Korvel::Events::EventDispatcher::SetDeliveryObserver(
        [this](const std::string& aType, const std::any& aData) {
            _deliveries.push_back({aType, aData, Engine::Time::Now(), Engine::Time::FrameCount()});
        });
    Engine::Log::AddSink(
        [this](Engine::LogLevel aLevel, const std::string& aMessage, const Engine::Object*) {
            _logs.push_back({aLevel, aMessage});
        });
    Engine::SceneManager::Current();
}

void EngineTest::TearDown() {
    Engine::SceneManager::Unload();
    Engine::ProcessState::Reset();
    // Released last, so that the folder still exists while the scene is unloaded.
    _dataFolder.reset();
}

void EngineTest::Step(double aSeconds) {
    // Rounded, not cut off: 299.0 / 60 times 60 may come out just under 299 and must still give
    // 299 frames. A negative time gives no frames.
    StepFrames(static_cast<int>(std::lround(aSeconds * 60.0)));
}

void EngineTest::StepFrames(int aFrames) {
    for (int i = 0; i < aFrames; ++i) {
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
}

double EngineTest::Now() const {
    return Engine::Time::Now();
}

Engine::GameObject& EngineTest::CreateObject(const std::string& aName, Engine::Transform* aParent) {
    return CurrentScene().CreateObject(aName, aParent);
}

void EngineTest::LoadSceneText(const std::string& aJson,
                               const std::filesystem::path& aAssetFolder) {
    auto result = Engine::SceneReader::ReadText(aJson, "test scene", aAssetFolder);
    // On failure this leaves just the present method, before the install, so the caller runs on
    // without the new scene.
    ASSERT_TRUE(result.LoadedScene) << result.Error;
    Engine::SceneManager::Install(std::move(result.LoadedScene));
}

void EngineTest::AddClip(const std::string& aName, float aLength) {
    Engine::AssetCatalogue::Current().AddClip(SilentClip(aName, aLength));
}

std::vector<Delivery> EngineTest::Deliveries(const std::string& aType) const {
    std::vector<Delivery> found;
    for (const auto& delivery : _deliveries) {
        // An empty type matches every delivery.
        if (aType.empty() || delivery.Type == aType) {
            found.push_back(delivery);
        }
    }
    return found;
}

std::vector<LogLine> EngineTest::Logs(Engine::LogLevel aLevel) const {
    std::vector<LogLine> found;
    for (const auto& line : _logs) {
        // Equal, not at least: a query for one level leaves out the more severe ones.
        if (line.Level == aLevel) {
            found.push_back(line);
        }
    }
    return found;
}

bool EngineTest::HasLogContaining(const std::string& aText) const {
    for (const auto& line : _logs) {
        if (line.Message.find(aText) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace Testing
