/*
 * Feeds HeadRecorder a time, a yaw, a pitch and the keys of successive frames, and checks which of
 * them become steps of a viewer script. The first tests compare Steps() in memory; those with the
 * fixture send the steps through an Engine::OutputFile, to a real file that ScriptedViewer must
 * accept and to a device that refuses the data.
 */
#include "apps/player/HeadRecorder.h"
#include "apps/player/ScriptedViewer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Takes floats as Record() is given them: 10.15f widened to a JSON double is not 10.15, and the
// comparison is exact.
json Look(double aAt, float aYaw, float aPitch) {
    return {{"at", aAt}, {"look", {{"yaw", aYaw}, {"pitch", aPitch}}}};
}

TEST(HeadRecorderTest, StepsWhenTheHeadMovesMoreThanATenthOfADegreeFromTheLastStep) {
    HeadRecorder recorder;
    recorder.Record(0.0, 10.0f, 0.0f, {});
    recorder.Record(0.1, 10.05f, 0.0f, {}); // still within a tenth of the first step
    // Yaw and pitch are each within a tenth though together they moved about 0.13 degrees, so the
    // axes are compared separately.
    recorder.Record(0.2, 10.09f, 0.09f, {});
    recorder.Record(0.3, 10.15f, 0.0f, {}); // creeping past it counts from the last step
    recorder.Record(0.4, 10.15f, -0.2f, {});
    recorder.Record(0.5, 10.15f, -0.2f, {}); // standing still writes nothing
    EXPECT_EQ(recorder.Steps(), json::array({Look(0.0, 10.0f, 0.0f), Look(0.3, 10.15f, 0.0f),
                                             Look(0.4, 10.15f, -0.2f)}));
}

TEST(HeadRecorderTest, YawIsComparedTheShortWayRound) {
    HeadRecorder recorder;
    recorder.Record(0.0, 359.95f, 0.0f, {});
    recorder.Record(1.0, 0.02f, 0.0f, {}); // 0.07 degrees across the turn
    // 178.95 degrees from the last step; the yaw is kept as given, not turned into 181.
    recorder.Record(2.0, -179.0f, 0.0f, {});
    recorder.Record(3.0, 180.95f, 0.0f, {}); // the same direction as -179.05
    EXPECT_EQ(recorder.Steps(), json::array({Look(0.0, 359.95f, 0.0f), Look(2.0, -179.0f, 0.0f)}));
}

TEST(HeadRecorderTest, KeysAreStepsOfTheirOwnAfterTheFramesLook) {
    HeadRecorder recorder;
    recorder.Record(0.5, 0.0f, 0.0f, {"s", "d"});
    // The head has not moved, so this frame adds its key without a look.
    recorder.Record(1.5, 0.0f, 0.0f, {"s"});
    EXPECT_EQ(recorder.Steps(), json::array({Look(0.5, 0.0f, 0.0f),
                                             {{"at", 0.5}, {"key", "s"}},
                                             {{"at", 0.5}, {"key", "d"}},
                                             {{"at", 1.5}, {"key", "s"}}}));
}

class HeadRecorderFileTest : public ::testing::Test {
protected:
    // Must stay declared before _folder, which is initialised from it.
    Testing::TempFolder _temp;
    const std::filesystem::path _folder{_temp.Path()};
};

TEST_F(HeadRecorderFileTest, WritesAScriptThatPlayReadsBack) {
    HeadRecorder recorder;
    recorder.Record(0.25, 12.5f, -3.0f, {"s"});
    recorder.Record(2.0, 40.0f, 5.0f, {});
    const std::string file = (_folder / "session.json").string();
    std::string error;
    Engine::OutputFile out;
    ASSERT_TRUE(out.Open(file, error)) << error;
    ASSERT_TRUE(recorder.Write(out, error)) << error;

    // `out` is still in scope here, so Write() itself must have put the whole script in place.
    std::ifstream in(file);
    EXPECT_EQ(json::parse(in), recorder.Steps());
    EXPECT_NE(ScriptedViewer::Read(file, error), nullptr) << error;
}

TEST_F(HeadRecorderFileTest, AFailedWriteGivesTheReason) {
    HeadRecorder recorder;
    recorder.Record(0.0, 0.0f, 0.0f, {});
    Engine::OutputFile full;
    std::string error;
    // On Linux this device opens normally and refuses every write, so the failure arises in
    // Write() and not in Open().
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    EXPECT_FALSE(recorder.Write(full, error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

} // namespace
