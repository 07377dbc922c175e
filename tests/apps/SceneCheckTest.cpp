/*
 * Runs the player's scene check inside the test process and pins down both its exit code and its
 * text. Scenes come from the bundled assets or are written as small JSON files into the data
 * folder; Check then captures standard output while RunCheckScene works and hands back the exit
 * code. The cases expect 0 for a scene with nothing to report, 1 when there are findings, and 2
 * when the scene or its catalogue can't be loaded. Findings are expected on standard output, and
 * with code 2 that output stays empty.
 */
#include "apps/player/SceneCheck.h"
#include "story/StoryVocabulary.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Testing {
namespace {

using ::testing::HasSubstr;

class SceneCheckTest : public EngineTest {
protected:
    // Runs the check in-process; its standard output lands in Output.
    int Check(const std::string& aSceneFile) {
        ::testing::internal::CaptureStdout();
        int exitCode = RunCheckScene(aSceneFile);
        Output = ::testing::internal::GetCapturedStdout();
        return exitCode;
    }
    std::string WriteScene(const std::string& aObjects) {
        const std::string file = (DataFolder() / "check.scene.json").string();
        // aObjects is pasted unescaped between the brackets, so it must be valid JSON array
        // content; empty text gives an empty list. The stream is a temporary, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(file) << R"({"name": "check", "assets": ")" << OSTMERE_SOURCE_DIR
                            << R"(/assets", "objects": [)" << aObjects << "]}";
        return file;
    }
    std::string Output;
};

TEST_F(SceneCheckTest, TheBundledSceneIsClean) {
    const std::string scene = std::string(OSTMERE_SOURCE_DIR) + "/assets/ostmere.scene.json";
    EXPECT_EQ(Check(scene), 0);
    EXPECT_EQ(Output, scene + ": clean\n");
}

TEST_F(SceneCheckTest, AnEmptySceneListsWhatTheStoryNeedsAndExitsOne) {
    const std::string scene = WriteScene("");
    EXPECT_EQ(Check(scene), 1);
    EXPECT_THAT(Output, HasSubstr(scene + ": void id \"" + StoryVocabulary::VoidIds().front() +
                                  "\" is sent by the story but no component carries it\n"));
    EXPECT_THAT(Output,
                HasSubstr(scene + ": element id \"" + StoryVocabulary::ElementIds().front() +
                          "\" is sent by the story"));
    EXPECT_THAT(Output, ::testing::EndsWith(" findings\n"));
}

TEST_F(SceneCheckTest, TwoCarriersOfOneIdAreReportedWithTheirPaths) {
    const std::string id = StoryVocabulary::DistortionVoidIds().front();
    const std::string carrier =
        R"("components": [{"type": "DistortionVoid", "Id": ")" + id + R"("}])";
    // Both objects get the same component text, so one id occurs twice; the expected message lists
    // the carriers as A, then B.
    const std::string scene =
        WriteScene(R"({"name": "A", )" + carrier + R"(}, {"name": "B", )" + carrier + "}");
    EXPECT_EQ(Check(scene), 1);
    EXPECT_THAT(Output, HasSubstr("distortion void id \"" + id +
                                  "\" is carried by 2 components (A, B); one is expected"));
}

TEST_F(SceneCheckTest, AMisspeltCatalogueMemberIsReportedWithWhereAndTheNearName) {
    const std::filesystem::path assets = DataFolder() / "assets";
    std::filesystem::create_directories(assets);
    std::ofstream(assets / "catalogue.json")
        << "{\"materials\": {\"Glow\": {\"shadr\": \"glow\"}},\n"
           " \"clips\": {\"hum\": {\"length\": 2, \"lopo\": true}}}";
    const std::string scene = (DataFolder() / "check.scene.json").string();
    std::ofstream(scene) << R"({"name": "check", "assets": "assets", "objects": []})";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Check(scene), 2);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Column 34 is where the value "glow" starts; the misspelt key itself starts at column 25.
    EXPECT_THAT(errors, HasSubstr((assets / "catalogue.json").string() +
                                  ":/materials/Glow/shadr (line 1, column 34): unknown member "
                                  "\"shadr\" of a material (did you mean \"shader\"?)"));
    EXPECT_EQ(Output, "");
}

TEST_F(SceneCheckTest, AnUnreadableSceneIsAUsageError) {
    EXPECT_EQ(Check((DataFolder() / "missing.scene.json").string()), 2);
    EXPECT_EQ(Output, "");
}

} // namespace
} // namespace Testing
