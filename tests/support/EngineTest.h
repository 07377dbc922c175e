#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

// One bus delivery, with the scene time and frame at which it happened.
struct Delivery {
    std::string Type;
    std::any Payload;
    double Time;
    long Frame;

    // The payload as a string ("" when it is none or not a string).
    std::string Text() const;
};

struct LogLine {
    Engine::LogLevel Level;
    std::string Message;
};

// Base fixture: a fresh process state for every case (engine, bus, statics), a temporary data
// folder, an empty running scene, and explicit time stepping at 60 frames per second. Records
// every bus delivery and every log line.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps whole frames of 1/60 s until aSeconds of scene time have passed (rounded to frames).
    void Step(double aSeconds);
    void StepFrames(int aFrames);
    double Now() const;

    Engine::Scene& CurrentScene() const { return Engine::SceneManager::Current(); }
    Engine::GameObject& CreateObject(const std::string& aName,
                                     Engine::Transform* aParent = nullptr);
    // Loads a scene from JSON text (asset folder: aAssetFolder); fails the test on error.
    void LoadSceneText(const std::string& aJson, const std::filesystem::path& aAssetFolder = {});
    // Adds a clip without samples, aLength seconds long, to the catalogue as aName.
    static void AddClip(const std::string& aName, float aLength);

    // Deliveries of one event type (all when empty), in order.
    std::vector<Delivery> Deliveries(const std::string& aType = "") const;
    void ClearDeliveries() { _deliveries.clear(); }
    std::vector<LogLine> Logs(Engine::LogLevel aLevel) const;
    bool HasLogContaining(const std::string& aText) const;

    std::filesystem::path DataFolder() const { return _dataFolder->Path(); }

private:
    std::vector<Delivery> _deliveries;
    std::vector<LogLine> _logs;
    std::unique_ptr<TempFolder> _dataFolder;
};

} // namespace Testing
