/*
 * Checks the names the desktop window gives to keys, then loads a demo scene, steps and draws it,
 * and inspects the log and two spots of the picture.
 */
#include "tests/window/WindowFixture.h"

#include "engine/scenefile/SceneLoader.h"

namespace Testing {
namespace {

TEST(DesktopWindowTest, KeysAreNamedAsTheInputExpects) {
    const std::pair<SDL_Keycode, const char*> kKeys[] = {
        {SDLK_s, "s"},           {SDLK_1, "1"},           {SDLK_SPACE, "space"},
        {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "return"}, {SDLK_F1, "f1"}};
    for (const auto& [key, name] : kKeys) {
        EXPECT_EQ(Desktop::DesktopWindow::KeyName(key), name);
    }
}

using DesktopWindowDemoSceneTest = WindowTest;

TEST_F(DesktopWindowDemoSceneTest, TheDemoSceneLoadsAndDrawsWithoutErrors) {
    std::string error;
    // The path starts at the source directory fixed at build time, so the test doesn't depend on
    // the working directory.
    ASSERT_TRUE(Engine::SceneLoader::LoadFile(
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/window/demo.scene.json", error))
        << error;
    StepFrames(2);
    auto frame = Render();
    // Read after the drawing, so problems from loading, stepping and rendering all count.
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
    EXPECT_TRUE(Logs(Engine::LogLevel::WARNING).empty());
    // The TV's dark screen is in the centre, the panorama's colours around it.
    EXPECT_LT(glm::length(Centre(frame)), 0.3f);
    // The length of a colour is its distance from black, which makes 0.3 the border between dark
    // and visibly drawn.
    EXPECT_GT(glm::length(PixelAt(frame, 2, 2)), 0.3f);
}

} // namespace
} // namespace Testing
