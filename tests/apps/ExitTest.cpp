#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kProgram = OSTMERE_LOAD_SCENE_AND_RETURN;
const std::string kScene = std::string(OSTMERE_SOURCE_DIR) + "/assets/ostmere.scene.json";

// A program may end with the scene still loaded: its destruction steps then run at exit, before
// the timers, tweens and bus that they use are destroyed.
TEST(ExitTest, AProgramEndingWithTheSceneLoadedEndsCleanly) {
    const Testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    for (const char* end : {"return", "exit", "exception"}) {
        SCOPED_TRACE(end);
        const std::filesystem::path errors = folder / (std::string(end) + ".err");
        std::string command = kProgram + " " + kScene + " " + end + " " + (folder / end).string() +
                              " 2> " + errors.string();
        int status = std::system(command.c_str());
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal\n" << text.str();
        EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
    }
}

} // namespace
