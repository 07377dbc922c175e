/*
 * Checks how a recorded run becomes an SVG timeline, at three depths. Small helpers write JSON
 * lines, Read turns them into entries, and Timeline::FromTrace sorts these into lanes of spans and
 * marks. The fixture goes one step further: it writes the SVG, parses it back and finds elements
 * by id and class, with text measured by the same font metrics the writer used. One test stops at
 * the lanes, and the last one runs the built program and compares its exit codes and files.
 */
#include "apps/player/TextMetrics.h"
#include "apps/player/Timeline.h"
#include "apps/player/TimelineSvg.h"
#include "apps/player/TraceReader.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Builds one trace line. The fields come by value, so adding the two common keys leaves the
// caller's object alone, and dump() without an indent keeps the object on a single line, as a
// line-by-line format needs.
std::string Line(double aTime, const std::string& aKind, json aFields) {
    aFields["t"] = aTime;
    aFields["kind"] = aKind;
    return aFields.dump() + "\n";
}
// Without a payload the key is still written, with the value null. The braces form a list of
// string-first pairs, which nlohmann::json turns into an object and not an array.
std::string Event(double aTime, const std::string& aName, json aPayload = nullptr) {
    return Line(aTime, "event", {{"name", aName}, {"payload", aPayload}});
}
std::string Audio(double aTime, const std::string& aId, const std::string& aAction) {
    return Line(aTime, "audio", {{"id", aId}, {"action", aAction}});
}
std::string SceneLoad(double aTime, const std::string& aName) {
    return Line(aTime, "scene", {{"action", "load"}, {"name", aName}});
}
// A string names what is looked at; nullptr becomes JSON null and ends the span of the target
// before it.
std::string Gaze(double aTime, json aTarget) {
    return Line(aTime, "gaze", {{"target", aTarget}});
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A refused trace
// therefore marks the test as failed, but the caller still goes on with whatever entries were
// stored.
std::vector<TraceEntry> Read(const std::string& aTrace) {
    std::istringstream in(aTrace);
    std::vector<TraceEntry> entries;
    std::string error;
    EXPECT_TRUE(TraceReader::Read(in, "test.jsonl", entries, error)) << error;
    return entries;
}

// Finds a lane by its slug and returns a reference into aTimeline, so the timeline must outlive
// the result. A missing lane throws, which gtest reports as a failure of the running test.
const TimelineLane& LaneOf(const Timeline& aTimeline, const std::string& aSlug) {
    for (const TimelineLane& lane : aTimeline.Lanes) {
        if (lane.Slug == aSlug) {
            return lane;
        }
    }
    throw std::runtime_error("no lane " + aSlug);
}

// A short run: three states, two narration clips and one still playing at the end, music,
// two selections.
const std::string kSmallTrace =
    SceneLoad(0.0, "kamer") + Event(0.1, "STATE_CHANGE", "START") +
    Audio(2.0, "scene1_het_is_al_twee_uur", "play") + Event(8.0, "action", "clock") +
    Event(10.0, "STATE_CHANGE", "STORY_INTRO") + Audio(11.0, "piano_muziek", "play") +
    Audio(16.0, "scene1_het_is_al_twee_uur", "end") +
    Audio(20.0, "scene2_wat_is_dit_verschikkelijk", "play") +
    Audio(25.5, "scene2_wat_is_dit_verschikkelijk", "stop") +
    Event(30.0, "STATE_CHANGE", "STORY_LIVING_ROOM") + Event(31.0, "action", "tv") +
    Audio(40.0, "scene3_wat_ben_ik_opgejaagd", "play") + Event(60.0, "unlock", "phone_op_tafel");

// Holds the picture twice: as raw text for checks on escaping and exact labels, and as a parsed
// document for checks on structure. Draw must run before the lookups, since they read the parsed
// document.
class TimelineSvgTest : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the font is loaded a single
    // time and shared.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(Metrics().LoadFont(OSTMERE_FONT_FILE, error)) << error;
    }
    // A function-local static, built at the first call, gives the static setup and the tests the
    // same metrics object.
    static TextMetrics& Metrics() {
        static TextMetrics metrics;
        return metrics;
    }

    // Draws the trace and parses the picture.
    void Draw(const std::string& aTrace) {
        // The text is stored in the member before it is parsed, because the tests search it as
        // well as the document.
        _svg = TimelineSvg(Metrics()).Write(Timeline::FromTrace(Read(aTrace)));
        // ASSERT leaves Draw but not the test that called it. The parse error is then already on
        // record when the test's own lookups run.
        ASSERT_EQ(_document.Parse(_svg.c_str()), tinyxml2::XML_SUCCESS) << _document.ErrorStr();
    }

    // Returns the first match in document order, or null. The walk cannot be cut short, so the
    // check on found keeps a later duplicate from replacing the first hit. A null result can go
    // straight into WithClass, which then finds nothing, and the count check in the test fails
    // instead of a crash.
    const tinyxml2::XMLElement* ById(const std::string& aId) const {
        const tinyxml2::XMLElement* found = nullptr;
        Visit(_document.RootElement(), [&](const tinyxml2::XMLElement* aElement) {
            const char* id = aElement->Attribute("id");
            if (!found && id && aId == id) {
                found = aElement;
            }
        });
        return found;
    }

    // Compares the whole class attribute, so an element with the class "band wide" would not count
    // as "band". The root itself is included, and the results are in document order, which the
    // tests rely on when they compare them with a table by index.
    static std::vector<const tinyxml2::XMLElement*> WithClass(const tinyxml2::XMLElement* aRoot,
                                                              const std::string& aClass) {
        std::vector<const tinyxml2::XMLElement*> found;
        Visit(aRoot, [&](const tinyxml2::XMLElement* aElement) {
            const char* name = aElement->Attribute("class");
            if (name && aClass == name) {
                found.push_back(aElement);
            }
        });
        return found;
    }

    // Walks depth first, a parent before its children, and skips text nodes. A null root counts as
    // an empty tree.
    static void Visit(const tinyxml2::XMLElement* aElement,
                      const std::function<void(const tinyxml2::XMLElement*)>& aVisit) {
        if (!aElement) {
            return;
        }
        aVisit(aElement);
        for (auto* child = aElement->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            Visit(child, aVisit);
        }
    }

    // The y axis of SVG points down, so Top is the smaller number and Bottom the larger.
    struct Box {
        std::string Text;
        double Left, Top, Right, Bottom;
    };

    // Every text's box by the font's metrics; the picture sets all texts from their start.
    std::vector<Box> TextBoxes() const {
        // A text without a font size of its own takes the root's, so this is the fallback below.
        double rootSize = _document.RootElement()->DoubleAttribute("font-size");
        std::vector<Box> boxes;
        Visit(_document.RootElement(), [&](const tinyxml2::XMLElement* aElement) {
            if (std::string(aElement->Name()) != "text") {
                return;
            }
            // These two checks protect the arithmetic below: x is the left edge only while the
            // text starts there and is not moved or turned.
            EXPECT_EQ(aElement->Attribute("text-anchor"), nullptr);
            EXPECT_EQ(aElement->Attribute("transform"), nullptr);
            double size = aElement->DoubleAttribute("font-size", rootSize);
            double x = aElement->DoubleAttribute("x");
            double y = aElement->DoubleAttribute("y");
            std::string text = aElement->GetText() ? aElement->GetText() : "";
            // The y of an SVG text is its baseline. The box therefore reaches up by the ascent and
            // down by the descent.
            boxes.push_back({text, x, y - Metrics().Ascent(size), x + Metrics().Width(text, size),
                             y + Metrics().Descent(size)});
        });
        return boxes;
    }

    std::string _svg;
    tinyxml2::XMLDocument _document;
};

TEST_F(TimelineSvgTest, DrawsOneBandPerStateOnTheAxisInSeconds) {
    Draw(kSmallTrace);
    auto bands = WithClass(ById("states"), "band");
    struct Row {
        double Start, Length;
    };
    // A state lasts until the next STATE_CHANGE: START runs from 0.1 to 10, which gives 9.9. The
    // last one has no successor and runs to the final entry at 60, so from 30 it is 30 long.
    const Row kRows[] = {{0.1, 9.9}, {10.0, 20.0}, {30.0, 30.0}};
    // Must be fatal, since the loop below indexes kRows by the number of bands found.
    ASSERT_EQ(bands.size(), std::size(kRows));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bands[i]->DoubleAttribute("x"), kRows[i].Start, 1e-4);
        EXPECT_NEAR(bands[i]->DoubleAttribute("width"), kRows[i].Length, 1e-4);
        EXPECT_NE(bands[i]->FirstChildElement("title"), nullptr);
    }
    EXPECT_NE(_svg.find("scene kamer: 1:00 (60 s)"), std::string::npos);
}

TEST_F(TimelineSvgTest, DrawsOneNarrationBarPerPlayedClipFromItsStartToItsEndOrStop) {
    Draw(kSmallTrace);
    auto bars = WithClass(ById("lane-narration"), "bar");
    struct Row {
        double Start, Length;
        const char* Tooltip;
    };
    // The first clip plays at 2 and ends at 16, hence 14 s. The third has no end or stop in the
    // trace, so it is closed at the last entry, 60, and its tooltip says "run end".
    const Row kRows[] = {
        {2.0, 14.0,
         "scene1_het_is_al_twee_uur: 2 s (0:02.00) to 16 s (0:16.00), 14 s, ended "
         "by end"},
        {20.0, 5.5,
         "scene2_wat_is_dit_verschikkelijk: 20 s (0:20.00) to 25.5 s (0:25.50), "
         "5.5 s, ended by stop"},
        {40.0, 20.0,
         "scene3_wat_ben_ik_opgejaagd: 40 s (0:40.00) to 60 s (1:00.00), 20 s, "
         "ended by run end"},
    };
    ASSERT_EQ(bars.size(), std::size(kRows));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bars[i]->DoubleAttribute("x"), kRows[i].Start, 1e-4);
        EXPECT_NEAR(bars[i]->DoubleAttribute("width"), kRows[i].Length, 1e-4);
        EXPECT_STREQ(bars[i]->FirstChildElement("title")->GetText(), kRows[i].Tooltip);
    }
    EXPECT_EQ(WithClass(ById("lane-music"), "bar").size(), 1u);
    // The angle brackets tie the match to the complete text of an element. The label is the id
    // without its "scene1_" prefix and with spaces for underscores, so the tooltip, which holds
    // the raw id, cannot satisfy this check.
    EXPECT_NE(_svg.find(">het is al twee uur<"), std::string::npos) << "labelled with its words";
}

TEST_F(TimelineSvgTest, DrawsAMarkerPerSelectionNamingTheSelectedId) {
    // Selects "tv" a second time, to show that a repeated id gets a mark of its own and is not
    // merged with the one at 31 s.
    Draw(kSmallTrace + Event(61.0, "action", "tv"));
    auto marks = WithClass(ById("lane-selections"), "mark");
    const char* const kTooltips[] = {"action clock at 8 s (0:08.00)", "action tv at 31 s (0:31.00)",
                                     "action tv at 61 s (1:01.00)"};
    ASSERT_EQ(marks.size(), std::size(kTooltips));
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_STREQ(marks[i]->FirstChildElement("title")->GetText(), kTooltips[i]);
    }
}

TEST_F(TimelineSvgTest, KeepsThePictureXmlWhateverTheIdsHold) {
    // Covers two different problems: markup characters, which can be escaped, and the control
    // character U+0001, which XML 1.0 does not allow even as a character reference and which
    // therefore shows up as "?".
    Draw(SceneLoad(0.0, "<kamer & \"keuken\">") + Event(1.0, "unlock", "a\u0001b</text>"));
    auto marks = WithClass(ById("lane-unlocks"), "mark");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_STREQ(marks[0]->FirstChildElement("title")->GetText(),
                 "unlock a?b</text> at 1 s (0:01.00)");
    // Searches the raw text, because the parser would already have turned the entities back into
    // characters.
    EXPECT_NE(_svg.find("scene &lt;kamer &amp; &quot;keuken&quot;&gt;"), std::string::npos);
}

TEST_F(TimelineSvgTest, LabelsOfADenseStretchDoNotOverlap) {
    // Within two seconds of a ten-minute run: short clips, unlocks and selections, each with a
    // long label, next to a few quick states.
    std::string trace = SceneLoad(0.0, "kamer") + Event(0.0, "STATE_CHANGE", "START");
    for (int i = 0; i < 12; ++i) {
        // Starts lie 0.15 s apart, from 300 to 301.65. A clip lasts 0.1 s, so it is over before
        // the next begins, yet on a 600 s axis all of them crowd into a sliver of the width.
        double t = 300.0 + i * 0.15;
        std::string id = "een_heel_lange_naam_nummer_" + std::to_string(i);
        trace += Audio(t, "scene" + std::to_string(i) + "_" + id, "play") +
                 Audio(t + 0.1, "scene" + std::to_string(i) + "_" + id, "end") +
                 Audio(t, "effect_" + id, "play") + Event(t, "unlock", id) +
                 Event(t, "action", id) + Event(t, "SHOW_PAINT", id) + Gaze(t, id) +
                 Event(t + 0.05, "STATE_CHANGE", "STORY_BETWEEN_KITCHEN_AND_CELL_" + id);
    }
    // This entry sets the length of the run to ten minutes and so fixes how tightly the stretch
    // above is squeezed.
    trace += Event(600.0, "STATE_CHANGE", "STORY_END");
    Draw(trace);
    std::vector<Box> boxes = TextBoxes();
    // Keeps the test from passing on a picture that avoids overlaps by leaving out nearly all
    // labels.
    ASSERT_GT(boxes.size(), 30u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t k = i + 1; k < boxes.size(); ++k) {
            const Box& a = boxes[i];
            const Box& b = boxes[k];
            // Two boxes overlap when they do so on both axes. The comparisons are strict, so boxes
            // that merely touch pass: with a from 0 to 10 and b from 10 to 20, b.Left < a.Right is
            // 10 < 10, which is false.
            bool overlap =
                a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
            EXPECT_FALSE(overlap) << '"' << a.Text << "\" and \"" << b.Text << '"';
        }
    }
}

TEST(TimelineTest, EndsSpansAtTheirEndingCueAtASceneLoadOrAtTheEndOfTheRun) {
    // The flag decides the case: a START_VOID that carries true closes the void still open, which
    // is why VoidKort ends at 3.0 with "START_VOID VoidLang" as its ending.
    json shortVoid = {{"VoidId", "VoidKort"}, {"EndCurrentVoid", false}};
    json endingVoid = {{"VoidId", "VoidLang"}, {"EndCurrentVoid", true}};
    // One trace covers every kind of ending. The reload at 10.0 closes the void, the heartbeat and
    // TV_aan, which are all still open, and the unlock at 12.0 is the last entry and so the end of
    // the run.
    Timeline timeline = Timeline::FromTrace(
        Read(SceneLoad(0.0, "kamer") + Event(1.0, "SET_LIGHT_STATE", true) +
             Event(2.0, "START_VOID", shortVoid) + Event(3.0, "START_VOID", endingVoid) +
             Event(4.0, "END_VOID") + Event(5.0, "START_DISTORTION_VOID", "Dv") +
             Event(6.0, "STOP_DISTORTION_VOID", "Dv") + Audio(6.0, "heartbeat_fast", "play") +
             Audio(7.0, "heartbeat_fast", "pause") + Audio(8.0, "heartbeat_fast", "play") +
             Event(8.0, "SET_LIGHT_STATE", false) + Gaze(8.5, "Lamp") + Gaze(9.0, nullptr) +
             Event(9.0, "START_VOID", shortVoid) + Audio(9.5, "TV_aan", "play") +
             SceneLoad(10.0, "kamer") + Event(10.5, "SET_LIGHT_STATE", true) +
             Audio(11.0, "kloppen_deur", "play") + Event(12.0, "unlock", "tv")));
    struct Row {
        const char* Lane;
        std::vector<std::tuple<std::string, double, double, std::string>> Spans;
    };
    // Spans are listed per lane by start time. A pause closes a span and a later play opens a new
    // one, so heartbeat_fast appears twice: 6 to 7, then 8 until the reload at 10.
    const Row kRows[] = {
        {"voids",
         {{"VoidKort", 2.0, 3.0, "START_VOID VoidLang"},
          {"VoidLang", 3.0, 4.0, "END_VOID"},
          {"VoidKort", 9.0, 10.0, "scene load"}}},
        {"distortion-voids", {{"Dv", 5.0, 6.0, "STOP_DISTORTION_VOID"}}},
        {"music",
         {{"heartbeat_fast", 6.0, 7.0, "pause"}, {"heartbeat_fast", 8.0, 10.0, "scene load"}}},
        {"effects", {{"TV_aan", 9.5, 10.0, "scene load"}, {"kloppen_deur", 11.0, 12.0, "run end"}}},
        {"light", {{"light", 1.0, 8.0, "off"}, {"light", 10.5, 12.0, "run end"}}},
        {"gaze", {{"Lamp", 8.5, 9.0, "gaze moved on"}}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Lane);
        const TimelineLane& lane = LaneOf(timeline, row.Lane);
        ASSERT_EQ(lane.Spans.size(), row.Spans.size());
        for (std::size_t i = 0; i < lane.Spans.size(); ++i) {
            const auto& [id, start, end, ending] = row.Spans[i];
            EXPECT_EQ(lane.Spans[i].Id, id);
            EXPECT_DOUBLE_EQ(lane.Spans[i].Start, start);
            EXPECT_DOUBLE_EQ(lane.Spans[i].End, end);
            EXPECT_EQ(lane.Spans[i].Ending, ending);
        }
    }
    // Both loads name the same scene and still leave a mark each.
    EXPECT_EQ(LaneOf(timeline, "scenes").Marks.size(), 2u);
    EXPECT_DOUBLE_EQ(timeline.Length, 12.0);
}

// The command itself, run as a program.
int RunOstmere(const std::string& aArguments) {
    // On POSIX, std::system returns a wait status, not the exit code, so it has to be decoded. A
    // program killed by a signal yields -1, which cannot be mistaken for the 0 or 2 the tests
    // expect.
    int status = std::system((std::string(OSTMERE_BINARY) + " " + aArguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Testing::ReadFile;

TEST(TimelineCommandTest, DrawsTheBundledStoryOrATraceAndRejectsBadInput) {
    const Testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    std::filesystem::path played = folder / "played.svg";
    // Without --trace the program plays the story itself. Its data folder lies inside the
    // temporary one, so the run starts without data from earlier runs.
    ASSERT_EQ(RunOstmere("timeline --data-dir " + (folder / "data").string() + " --out " +
                         played.string()),
              0);
    std::filesystem::path read = folder / "read.svg";
    ASSERT_EQ(RunOstmere("timeline --trace " + std::string(OSTMERE_SOURCE_DIR) +
                         "/tests/apps/golden/ostmere.trace.jsonl --out " + read.string()),
              0);
    std::string picture = ReadFile(played);
    // Compares whole files, so both ways must lead to the same text down to the last character.
    EXPECT_EQ(picture, ReadFile(read)) << "the golden run, played or read from its trace";
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(picture.c_str()), tinyxml2::XML_SUCCESS);
    std::size_t bands = 0;
    // Each search starts one past the last hit, so the loop moves on and ends at npos.
    for (std::size_t at = picture.find("class=\"band\""); at != std::string::npos;
         at = picture.find("class=\"band\"", at + 1)) {
        ++bands;
    }
    EXPECT_EQ(bands, 16u) << "fifteen states, and START again after the reload";

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it. The first line is valid, so it is the second that gets the
    // trace refused.
    std::ofstream(folder / "bad.jsonl") << "{\"t\":0,\"kind\":\"scene\"}\nnot json\n";
    EXPECT_EQ(RunOstmere("timeline --trace " + (folder / "bad.jsonl").string() + " --out " +
                         played.string() + " 2>/dev/null"),
              2);
    EXPECT_EQ(RunOstmere("timeline --trace x.jsonl --scene y.json --out " + played.string() +
                         " 2>/dev/null"),
              2);
    // Both failing runs above were given this same path as --out, so equal contents show that they
    // did not truncate or overwrite it.
    EXPECT_EQ(ReadFile(played), picture) << "a failed run keeps the picture";
}

} // namespace
