/*
 * A global counter tells watchers whether what they found earlier may be out of date, and both
 * sides of that are checked. One test applies changes that must raise the counter, the other runs
 * ordinary frames that must leave it alone. Both create their objects and textures before taking
 * the starting value, since creation itself moves the counter.
 */
#include "engine/core/Revision.h"

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Texture.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <memory>

namespace {

using RevisionTest = Testing::EngineTest;

// Each change a watcher may have kept moves the revision on, at once.
TEST_F(RevisionTest, EveryChangeAWatcherMayHaveKeptMovesItOn) {
    struct Row {
        const char* change;
        std::function<void(Engine::GameObject& aObject, Engine::Texture& aTexture)> apply;
    };
    const Row rows[] = {
        {"an object made", [this](auto&, auto&) { CreateObject("Another"); }},
        {"a component added",
         [](Engine::GameObject& aObject, auto&) { aObject.AddComponent<Engine::MeshRenderer>(); }},
        {"an object deactivated",
         [](Engine::GameObject& aObject, auto&) { aObject.SetActive(false); }},
        {"an object destroyed, at the end of the frame",
         [this](Engine::GameObject& aObject, auto&) {
             Engine::GameObject::Destroy(aObject);
             // Destruction waits for the end of the frame, so a frame has to pass before the
             // counter is compared.
             StepFrames(1);
         }},
        {"a pixel set", [](auto&, Engine::Texture& aTexture) { aTexture.SetPixel(0, 0, {}); }},
        {"the pixels written", [](auto&, Engine::Texture& aTexture) { aTexture.Pixels()[0] = 7; }},
        {"a scene loaded",
         [this](auto&, auto&) { LoadSceneText(R"({"name": "empty", "objects": []})"); }},
        {"announced", [](auto&, auto&) { Engine::Revision::Advance(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        Engine::GameObject& object = CreateObject("Lamp");
        auto texture = Engine::Texture::Solid("white", 2, 2, glm::vec4(1.0f));
        const std::uint64_t before = Engine::Revision::Current();
        // The change may destroy the object or replace the scene, so object must not be used after
        // this call.
        row.apply(object, *texture);
        EXPECT_GT(Engine::Revision::Current(), before);
    }
}

// Frames that move, tween and read do not, so that a watcher's findings hold across them.
TEST_F(RevisionTest, SteadyFramesLeaveItWhereItIs) {
    Engine::GameObject& object = CreateObject("Lamp");
    auto texture = Engine::Texture::Solid("white", 2, 2, glm::vec4(1.0f));
    float brightness = 0.0f;
    Engine::Tweens::To(brightness, 1.0f, 1.0f).SetLoops(-1);
    // Lets one frame pass with the tween in place before the starting value is taken.
    StepFrames(1);
    const std::uint64_t before = Engine::Revision::Current();
    for (int frame = 0; frame < 30; ++frame) {
        object.GetTransform().LocalPosition.x += 0.1f;
        // The const reference selects the read-only Pixels(); the test above shows that writing
        // through the mutable one moves the counter.
        const Engine::Texture& readOnly = *texture;
        EXPECT_EQ(readOnly.Alpha(1, 1), 255);
        EXPECT_EQ(readOnly.Pixels()[0], 255);
        StepFrames(1);
    }
    // Shows that the tween really ran, so the unchanged counter below is not the result of idle
    // frames.
    EXPECT_GT(brightness, 0.0f);
    EXPECT_EQ(Engine::Revision::Current(), before);
}

} // namespace
