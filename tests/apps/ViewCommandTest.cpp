/*
 * Runs the program's view command through the shell and judges it from outside, by its exit status
 * and by the image it leaves. The first test takes its data folder from the window fixture and
 * loads the captured PNG back; the second needs no window and uses a plain test.
 */
#include "tests/window/WindowFixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace Testing {
namespace {

using ViewCommandTest = WindowTest;

TEST_F(ViewCommandTest, ViewShowsTheDemoSceneAndCapturesItsLastFrame) {
    const std::string capture = (DataFolder() / "last.png").string();
    // In the sanitizer build the leak check runs too: the window leaves nothing behind.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(OSTMERE_BINARY) + " view --scene " +
                                OSTMERE_SOURCE_DIR +
                                "/tests/window/demo.scene.json --quit-after 0.5 --capture " +
                                capture + " --data-dir " + DataFolder().string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string error;
    // Loading the file proves that the capture is a complete PNG, not just that something was
    // written.
    auto shot = Engine::Texture::LoadPng(capture, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->Width, 1280);
    EXPECT_EQ(shot->Height, 720);
}

TEST(ViewCommandErrorsTest, AMissingSceneIsAUsageError) {
    const std::string command =
        std::string(OSTMERE_BINARY) + " view --scene /nonexistent/scene.json 2>/dev/null";
    int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this check comes first and is fatal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
} // namespace Testing
