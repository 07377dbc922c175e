#include "tests/apps/OstmereRun.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

TEST(CommandLineTest, UsageAndSceneErrorsExitTwoAndTimeOutExitsOne) {
    struct Row {
        std::string Arguments;
        int ExitCode;
        std::string Message;
    };
    const Row rows[] = {
        {"play --until end:0", 2, "--until"},
        {"play --viewer /nonexistent.json", 2, "viewer file /nonexistent.json"},
        {"play --scene /nonexistent.json", 2, "cannot open the file"},
        {"play --set Nothing", 2, "expected [OBJECTPATH:]Type.Field=JSON"},
        {"play --scene " + kScene + " --set StoryController.Sped=1", 2, "has no field"},
        {"play --quiet --scene " + kScene + " --max-seconds 5", 1, "ran out"},
        {"check-scene /nonexistent.json", 2, "cannot open the file"},
        {"check-scene " + kScene, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Arguments);
        PlayRun run = Ostmere(row.Arguments);
        EXPECT_EQ(run.ExitCode, row.ExitCode) << run.Stderr;
        EXPECT_NE((run.Stderr + run.Stdout).find(row.Message), std::string::npos) << run.Stderr;
    }
}

} // namespace
} // namespace Testing
