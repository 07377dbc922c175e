/*
 * Plays the story with captions written to a file, parses that file strictly, and compares its
 * cues with the catalogue's texts and with the times at which the trace says the clips began. The
 * parser reports grammar errors as test failures and carries on, so one run can show several. Cue
 * identifiers are the clip names, which is what joins the captions, the catalogue, the spoken
 * spans and the trace.
 */
#include "tests/apps/OstmereRun.h"

#include "engine/platform/JsonTree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace Testing {
namespace {

// One caption block as read. Id stays empty when the block has no identifier line, and From and To
// are seconds from the start of the story.
struct ParsedCue {
    std::string Id;
    double From = 0.0;
    double To = 0.0;
    std::string Text; // lines joined by a space
    int Lines = 0;
};

// "HH:MM:SS.mmm --> HH:MM:SS.mmm", each field of its exact width, minutes and seconds below
// 60; false for anything else.
bool ReadTiming(const std::string& aLine, double& aFrom, double& aTo) {
    // Two stamps of 12 characters around an arrow of 5. The second stamp therefore starts at 17,
    // and its colons are at 19 and 22.
    constexpr std::size_t kLength = 29;
    if (aLine.size() != kLength || aLine.substr(12, 5) != " --> ") {
        return false;
    }
    for (std::size_t at : {2u, 5u, 19u, 22u}) {
        if (aLine[at] != ':') {
            return false;
        }
    }
    // Reads the stamp that starts at aAt. The digits are checked before any conversion, because
    // std::stoi throws on text that is not a number. "00:01:02.500" gives 0 + 60 + 2 + 0.5 = 62.5.
    const auto stamp = [&](std::size_t aAt, double& aSeconds) {
        for (std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 11u}) {
            if (!std::isdigit(static_cast<unsigned char>(aLine[aAt + at]))) {
                return false;
            }
        }
        const auto number = [&](std::size_t aOffset, std::size_t aDigits) {
            return std::stoi(aLine.substr(aAt + aOffset, aDigits));
        };
        aSeconds =
            number(0, 2) * 3600.0 + number(3, 2) * 60.0 + number(6, 2) + number(9, 3) / 1000.0;
        return aLine[aAt + 8] == '.' && number(3, 2) < 60 && number(6, 2) < 60;
    };
    return stamp(0, aFrom) && stamp(17, aTo);
}

// A WebVTT file as its grammar has it: the signature, then blocks apart by blank lines, each an
// optional identifier (no "-->"), a timing line with start before end, and text lines.
std::vector<ParsedCue> ParseVtt(const std::string& aText) {
    std::vector<ParsedCue> cues;
    std::istringstream lines(aText);
    std::string line;
    // EXPECT and not ASSERT, since the fatal form can only be used in functions that return void.
    EXPECT_TRUE(std::getline(lines, line) && line == "WEBVTT") << line;
    EXPECT_TRUE(std::getline(lines, line) && line.empty()) << "a blank line after the signature";
    std::vector<std::string> block;
    // Turns the collected lines into a cue and empties the block. An empty block is ignored, so
    // several blank lines in a row add no cues.
    const auto endBlock = [&] {
        if (block.empty()) {
            return;
        }
        ParsedCue cue;
        std::size_t at = 0;
        if (block[0].find("-->") == std::string::npos) {
            cue.Id = block[at++];
        }
        // The bound is tested first because a block may consist of an identifier alone.
        EXPECT_TRUE(at < block.size() && ReadTiming(block[at], cue.From, cue.To))
            << (at < block.size() ? block[at] : "(no timing line)");
        for (++at; at < block.size(); ++at) {
            EXPECT_EQ(block[at].find("-->"), std::string::npos) << block[at];
            // Lines is still 0 at the first text line, so the space goes only between lines: "a"
            // and "b" become "a b" with Lines at 2.
            cue.Text += (cue.Lines++ ? " " : "") + block[at];
        }
        cues.push_back(cue);
        block.clear();
    };
    while (std::getline(lines, line)) {
        if (line.empty()) {
            endBlock();
        } else {
            block.push_back(line);
        }
    }
    // The last block may end with the file instead of a blank line.
    endBlock();
    return cues;
}

TEST(CaptionsTest, TheCaptionsFileGivesEveryNarrationClipItsWordsWhileTheySound) {
    const TempFolder scratch;
    const std::filesystem::path vtt = std::filesystem::path(scratch.Path()) / "story.vtt";
    const PlayRun run = Ostmere("play --quiet --captions-out " + vtt.string(), true);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::vector<ParsedCue> cues = ParseVtt(ReadFile(vtt));

    std::string error;
    auto catalogueFile = Engine::JsonTree::ParseFile(
        std::string(OSTMERE_SOURCE_DIR) + "/assets/catalogue.json", error);
    ASSERT_TRUE(catalogueFile) << error;
    auto spokenFile = Engine::JsonTree::ParseFile(
        std::filesystem::path(OSTMERE_SOUNDS_DIR) / "spoken.json", error);
    ASSERT_TRUE(spokenFile) << error;
    const nlohmann::json catalogue = catalogueFile->Root().ToJson();
    const nlohmann::json spoken = spokenFile->Root().ToJson();
    std::map<std::string, double> started; // story seconds a clip began to play
    for (const auto& row : run.Trace) {
        if (row["kind"] == "audio" && row["action"] == "play") {
            // emplace keeps the first entry for an id, so a clip played again is still measured
            // from its first start.
            started.emplace(row["id"].get<std::string>(), row["t"].get<double>());
        }
    }

    // Holds pointers into cues, which must not grow or be moved from here on.
    std::map<std::string, const ParsedCue*> byClip;
    double previousEnd = 0.0;
    for (const ParsedCue& cue : cues) {
        SCOPED_TRACE(cue.Id);
        EXPECT_LT(cue.From, cue.To);
        // Cues must come in time order without overlapping, though one may start exactly where the
        // previous one ends.
        EXPECT_GE(cue.From, previousEnd);
        EXPECT_GE(cue.Lines, 1);
        EXPECT_LE(cue.Lines, 2);
        previousEnd = cue.To;
        byClip[cue.Id] = &cue;
    }
    for (const auto& [name, clip] : catalogue["clips"].items()) {
        // Only clips with a text are narration; the others need no cue.
        if (!clip.contains("text")) {
            continue;
        }
        SCOPED_TRACE(name);
        // Has to be fatal: looking up a missing name below would yield a null pointer.
        ASSERT_TRUE(byClip.count(name)) << "no cue";
        const ParsedCue& cue = *byClip[name];
        EXPECT_EQ(cue.Text, clip["text"].get<std::string>());
        // From the first to the last sound of the voice, not the clip's padding; to the frame.
        const auto& span = spoken[name];
        // A clip started at 10 s whose voice begins 0.25 s in needs a cue from 10.25 s. The
        // tolerance is one frame plus a millisecond, the finest step a stamp can express.
        EXPECT_NEAR(cue.From, started[name] + span["from"].get<double>(), 1.0 / 60 + 1e-3);
        EXPECT_NEAR(cue.To, started[name] + span["to"].get<double>(), 1.0 / 60 + 1e-3);
    }
    // Searches the joined text of each cue, case-sensitively, and also matches inside longer
    // words.
    const auto hasWord = [&](const char* aWord) {
        for (const ParsedCue& cue : cues) {
            if (cue.Text.find(aWord) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasWord("verschrikkelijk"));
    EXPECT_TRUE(hasWord("ontzettend"));
}

} // namespace
} // namespace Testing
