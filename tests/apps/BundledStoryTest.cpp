/*
 * Plays the bundled scene from start to reload once and holds the recorded trace against what the
 * story must do: its order of states, its exact bytes, its timing and its ids. The tests that read
 * this shared run only look at its exit code and trace rows, so they can run in any order. The
 * debug navigation test needs other switches and a viewer script, so it plays a short run of its
 * own.
 */
#include "story/StoryVocabulary.h"
#include "tests/apps/OstmereRun.h"
#include "tests/support/StoryWalk.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace Testing {
namespace {

// Holds one finished run for the whole suite. GoogleTest calls the static set-up once before the
// suite's first test, which is why the run sits in a static pointer and not in a member made anew
// for each test. Tests must leave it unchanged, as the next one reads the same rows.
class BundledStoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gRun = new PlayRun(Ostmere("play --quiet --scene " + kScene, true));
    }
    static void TearDownTestSuite() {
        delete gRun;
        gRun = nullptr;
    }
    static inline PlayRun* gRun = nullptr;
};

TEST_F(BundledStoryTest, AutoViewerWalksEveryStateToTheReloadAndTheNewStart) {
    // A run that failed may have stopped halfway, so its trace is not judged; the player's error
    // output is shown instead.
    ASSERT_EQ(gRun->ExitCode, 0) << gRun->Stderr;
    std::vector<std::string> states;
    for (const auto& line : Events(*gRun, "STATE_CHANGE")) {
        states.push_back(line["payload"].get<std::string>());
    }
    std::vector<std::string> expected = Testing::kStoryWalk;
    expected.push_back("START"); // the reloaded scene starts again
    EXPECT_EQ(states, expected);
    // Scene rows mark loads: one for the first start and one for the reload that ends the story.
    // The same pass fails on any log row of level "error" and prints that row whole.
    int loads = 0;
    for (const auto& line : gRun->Trace) {
        loads += line["kind"] == "scene" ? 1 : 0;
        if (line["kind"] == "log") {
            EXPECT_NE(line["level"], "error") << line.dump();
        }
    }
    EXPECT_EQ(loads, 2);
}

// The bundled story's trace is the contract every refactor keeps. After an intended change of
// the story, write it again with `tools/rebaseline-golden.sh` (which also writes the golden
// soundtrack and renders of GoldenOutputsTest).
TEST_F(BundledStoryTest, TraceIsByteIdenticalToTheGoldenRun) {
    ASSERT_EQ(gRun->ExitCode, 0) << gRun->Stderr;
    const std::string golden =
        ReadFile(std::string(OSTMERE_SOURCE_DIR) + "/tests/apps/golden/ostmere.trace.jsonl");
    // Two empty texts would compare as equal, so an empty golden text has to stop the test here.
    ASSERT_FALSE(golden.empty());
    if (gRun->TraceText == golden) {
        return;
    }
    std::istringstream actual(gRun->TraceText);
    std::istringstream expected(golden);
    std::string actualLine;
    std::string expectedLine;
    // Needs no end condition: the texts are known to differ, and FAIL leaves the test at the first
    // line that differs or is missing. If one text is the beginning of the other, the shorter side
    // shows "(end)". If they differ only in a final newline, both sides do.
    for (int line = 1;; ++line) {
        bool hasActual = static_cast<bool>(std::getline(actual, actualLine));
        bool hasExpected = static_cast<bool>(std::getline(expected, expectedLine));
        if (!hasActual || !hasExpected || actualLine != expectedLine) {
            FAIL() << "trace differs from the golden run at line " << line
                   << "\n  golden: " << (hasExpected ? expectedLine : "(end)")
                   << "\n  actual: " << (hasActual ? actualLine : "(end)");
        }
    }
}

TEST_F(BundledStoryTest, CuesArriveAtTheirTimesAfterTheirTriggers) {
    struct Row {
        const char* Name;
        double Start;
        double End;
        double Expected;
    };
    const double frame = 1.0 / 60.0;
    // Start and End are trace times in seconds and Expected is the gap between them. Each row
    // pairs a trigger with a cue it leads to, often through several chained delays, so changing
    // one delay in the script can move more than one row.
    const Row rows[] = {
        {"clock unlocked 4 s after START", TimeOf(*gRun, "STATE_CHANGE", "START"),
         TimeOf(*gRun, "unlock", "clock"), 4.0},
        {"living room 21 s after the intro", TimeOf(*gRun, "STATE_CHANGE", "STORY_INTRO"),
         TimeOf(*gRun, "STATE_CHANGE", "STORY_LIVING_ROOM"), 21.0},
        {"phone unlocked 107 s after tv", TimeOf(*gRun, "action", "tv"),
         TimeOf(*gRun, "unlock", "phone_op_tafel"), 107.0},
        {"boat found 15 s after the pick-up", TimeOf(*gRun, "action", "phone_op_tafel"),
         TimeOf(*gRun, "action", "right_boat"), 15.0},
        {"kitchen wife 17 s after dochter", TimeOf(*gRun, "action", "dochter"),
         TimeOf(*gRun, "STATE_CHANGE", "STORY_KITCHEN_WIFE"), 17.0},
        {"cell leave 46 s after the door", TimeOf(*gRun, "action", "cell_door"),
         TimeOf(*gRun, "STATE_CHANGE", "STORY_CELL_LEAVE"), 46.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Two negative times could still give a plausible difference, so both have to be real
        // trace times first.
        ASSERT_GE(row.Start, 0.0);
        ASSERT_GE(row.End, 0.0);
        // A delay of 0 still waits for the next timer update, so a cue may come a frame late.
        EXPECT_NEAR(row.End - row.Start, row.Expected, 2 * frame);
    }
    // Measured apart from the table because the trigger is found by event name alone; the loop
    // keeps the time of the last such event.
    double soldAt = -1.0;
    for (const auto& line : Events(*gRun, "ALL_ITEMS_SOLD")) {
        soldAt = line["t"].get<double>();
    }
    EXPECT_NEAR(TimeOf(*gRun, "unlock", "foto_dochter") - soldAt, 67.0, 2 * frame);
    // The first scene row is the initial load, so the loop overwrites it and ends with the time of
    // the reload.
    double reloadAt = -1.0;
    for (const auto& line : gRun->Trace) {
        if (line["kind"] == "scene") {
            reloadAt = line["t"].get<double>();
        }
    }
    EXPECT_NEAR(reloadAt - TimeOf(*gRun, "STATE_CHANGE", "STORY_END_KELTO2"), 12.0, 2 * frame);
}

// Checks one direction only: whatever the run sends must be listed. An id that is listed but never
// sent goes unnoticed here.
TEST_F(BundledStoryTest, EveryIdTheStorySendsIsInItsVocabulary) {
    auto set = [](const std::vector<std::string>& aIds) {
        return std::set<std::string>(aIds.begin(), aIds.end());
    };
    // Sellable objects come from the scene and are not in the vocabulary, so their ids are learned
    // from the run's own sales. All four must have been sold, or the exceptions made for them
    // below would be incomplete.
    std::set<std::string> sellables;
    for (const auto& line : Events(*gRun, "SELL")) {
        sellables.insert(line["payload"]["ItemToSell"].get<std::string>());
    }
    ASSERT_EQ(sellables.size(), 4u);
    const std::map<std::string, std::set<std::string>> known = {
        {"SHOW_ELEMENT", set(StoryVocabulary::ElementIds())},
        {"HIDE_ELEMENT", set(StoryVocabulary::ElementIds())},
        {"SHOW_PAINT", set(StoryVocabulary::ElementIds())},
        {"HIDE_PAINT", set(StoryVocabulary::ElementIds())},
        {"START_DISTORTION_VOID", set(StoryVocabulary::DistortionVoidIds())},
        {"STOP_DISTORTION_VOID", set(StoryVocabulary::DistortionVoidIds())},
    };
    for (const auto& [event, ids] : known) {
        for (const auto& line : Events(*gRun, event)) {
            EXPECT_TRUE(ids.count(line["payload"].get<std::string>())) << line.dump();
        }
    }
    // The director unlocks its own buttons and the sellable objects through the same event, so an
    // id from either set will do.
    for (const auto& line : Events(*gRun, "unlock")) {
        std::string id = line["payload"].get<std::string>();
        EXPECT_TRUE(set(StoryVocabulary::ButtonIds()).count(id) || sellables.count(id)) << id;
    }
    for (const auto& line : Events(*gRun, "START_VOID")) {
        EXPECT_TRUE(
            set(StoryVocabulary::VoidIds()).count(line["payload"]["VoidId"].get<std::string>()))
            << line.dump();
    }
    for (const auto& line : gRun->Trace) {
        if (line["kind"] == "audio" && line["action"] == "play") {
            std::string id = line["id"].get<std::string>();
            // A sale's sound is the prefix followed by the item's id. The search from position 0
            // accepts the prefix only at the very start, and the rest, from character 5 on, must
            // be an item that was sold.
            bool sale = id.rfind(StoryVocabulary::SellAudioPrefix, 0) == 0 &&
                        sellables.count(id.substr(StoryVocabulary::SellAudioPrefix.size()));
            EXPECT_TRUE(set(StoryVocabulary::AudioIds()).count(id) || sale) << id;
        }
    }
}

TEST_F(BundledStoryTest, DebugNavigationJumpsToTheCell) {
    const TempFolder scratch;
    const std::filesystem::path viewer = scratch / "viewer.json";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // written before the player opens it.
    std::ofstream(viewer) << R"([{"at": 0.5, "look": "Debug_naar_cel"}])";
    // The run ends on reaching STORY_CELL; the limit of 60 seconds keeps a jump that never arrives
    // from playing on.
    PlayRun run =
        Ostmere("play --quiet --scene " + kScene + " --viewer " + viewer.string() +
                    " --set StoryController.Debug=true --set StoryController.EnableDebugNav=true"
                    " --until STORY_CELL --max-seconds 60",
                true);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_GE(TimeOf(run, "action", "naar_cel"), 0.5);
    std::vector<std::string> states;
    for (const auto& line : Events(run, "STATE_CHANGE")) {
        states.push_back(line["payload"].get<std::string>());
    }
    // START still comes first, as debug mode does not replace the start state. After it the list
    // must hold only the passage and the cell, which shows that the jump skipped the rest of the
    // story.
    EXPECT_EQ(states,
              (std::vector<std::string>{"START", "STORY_BETWEEN_KITCHEN_AND_CELL", "STORY_CELL"}));
    EXPECT_NEAR(TimeOf(run, "STATE_CHANGE", "STORY_CELL") -
                    TimeOf(run, "STATE_CHANGE", "STORY_BETWEEN_KITCHEN_AND_CELL"),
                10.0, 2.0 / 60.0);
    std::filesystem::remove_all(viewer.parent_path());
}

} // namespace
} // namespace Testing
