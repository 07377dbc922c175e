/*
 * Tests JsonTree from three sides: texts it must refuse with a position in the message, texts it
 * must read to the same values as nlohmann::json, and the line and column it reports for a JSON
 * pointer. Most cases are rows of a table, named by SCOPED_TRACE when one fails. Two tests also
 * walk the same folder of kept inputs: one compares the accepted ones with the library and skips
 * the refused, the other requires that a refusal begins with its line.
 */
#include "engine/platform/JsonTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::JsonTree;

// Error is a part of the message, not the whole of it, so a row can pin the position, the reason
// or both.
struct RefusedText {
    const char* Name;
    std::string Text;
    const char* Error;
};

// Lines and columns count from 1 and point at the fault. In "[1.]" column 4 is the bracket found
// where a digit had to be; "1e+" has three characters, so its column 4 is just past the end. In
// the last row column 257 is the 257th bracket, the first one over the limit of 256 levels.
const RefusedText kRefusedTexts[] = {
    {"leading zero", "[01]", "line 1, column 2: expected a number without leading zeros"},
    {"point without digits", "[1.]", "line 1, column 4: expected a digit after the decimal point"},
    {"minus alone", "-", "line 1, column 2: expected a digit in the number"},
    {"exponent without digits", "1e+", "line 1, column 4: expected a digit in the exponent"},
    {"beyond a double", "[1e400]",
     "line 1, column 2: expected a number within the range of a double"},
    {"beyond 64 bits", "18446744073709551616", "expected an integer that fits in 64 bits"},
    {"below 64 bits", "-9223372036854775809", "expected an integer that fits in 64 bits"},
    {"lone high surrogate", R"("\ud800")", "line 1, column 2: a high surrogate"},
    {"high surrogate and a letter", R"("\ud800\u0041")", "without a low surrogate after it"},
    {"lone low surrogate", R"("x\udc00")", "line 1, column 3: a low surrogate"},
    {"raw tab", "\"a\tb\"", "line 1, column 3: expected no raw control character"},
    {"overlong UTF-8", "\"\xc0\xaf\"", "expected valid UTF-8"},
    {"UTF-8 surrogate", "\"\xed\xa0\x80\"", "expected valid UTF-8"},
    {"beyond U+10FFFF", "\"\xf4\x90\x80\x80\"", "expected valid UTF-8"},
    {"cut UTF-8", "\"\xe2\x82\"", "expected valid UTF-8"},
    {"unclosed comment", "{\n  \"a\": 1 /* open\n}", "line 2, column 10: the comment opened here"},
    {"repeated member", "{\"a\": 1,\n \"a\": 2}",
     "line 2, column 2: expected a member name not used"},
    {"too deep", std::string(257, '[') + std::string(257, ']'), "column 257: nested too deeply"},
};

// Forty members and aLast: past the few names compared one by one.
std::string ManyMembersAnd(const std::string& aLast) {
    std::string text = "{";
    // The names run from m0 to m39, so an aLast named "m0" repeats one and "end" does not. Each
    // member brings its own comma, which lets aLast follow directly as the forty-first.
    for (int i = 0; i < 40; ++i) {
        text += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    }
    return text + aLast + "}";
}

const RefusedText kRefusedRepeats[] = {
    {"repeated member among many", ManyMembersAnd("\n\"m0\": 0"),
     "line 2, column 1: expected a member name not used before in this object (\"m0\" repeats)"},
    {"repeated member spelt with an escape", R"({"ab": 1, "a\u0062": 2})",
     "line 1, column 11: expected a member name not used"},
    {"repeated member before a fault in its value", R"({"a": 1, "a": [01]})",
     "line 1, column 10: expected a member name not used"},
};

TEST(JsonTreeTest, RefusesWhatJsonDoesNotAllowWithItsPosition) {
    std::vector<RefusedText> rows(std::begin(kRefusedTexts), std::end(kRefusedTexts));
    rows.insert(rows.end(), std::begin(kRefusedRepeats), std::end(kRefusedRepeats));
    for (const RefusedText& row : rows) {
        SCOPED_TRACE(row.Name);
        std::string error;
        EXPECT_FALSE(JsonTree::Parse(row.Text, error));
        // A substring search, so the rest of the message may change without breaking the row.
        EXPECT_NE(error.find(row.Error), std::string::npos) << error;
    }
}

// Every member is found by its name, and nothing else is.
void ExpectMembersFound(const Engine::JsonValue& aValue, const nlohmann::json& aExpected) {
    // The expected value's shape steers the recursion. Plain values end it unchecked here, since
    // the caller compares them through ToJson.
    if (aExpected.is_object()) {
        for (const auto& [key, member] : aExpected.items()) {
            SCOPED_TRACE(key);
            const Engine::JsonValue* found = aValue.Find(key);
            // A failed ASSERT leaves only this call, before found is dereferenced; the callers
            // above carry on with their other members.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->Key(), key);
            ExpectMembersFound(*found, member);
        }
        // For an empty object this is the only check made, as the loop has nothing to visit.
        EXPECT_EQ(aValue.Find("\x01 no such member"), nullptr);
    } else if (aExpected.is_array()) {
        for (std::size_t i = 0; i < aExpected.size(); ++i) {
            ExpectMembersFound(aValue[i], aExpected[i]);
        }
    }
}

// What the tree holds equals what the JSON library reads from the same text.
TEST(JsonTreeTest, TheTreeHoldsWhatTheJsonLibraryReads) {
    // Name and text of each case. The fixed ones cover escaped names, containers inside containers
    // and an object of forty-one members; the files of the folder are appended below.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"short", R"("ab")"},
        {"escapes in names and values",
         R"({"z\n": "tab\there", "a\u00e9": ["\ud83d\ude00", "plain"], "m": {"\"": null}})"},
        {"nested side by side",
         R"([{"b": [1, [2, [3]], {"c": {}}], "a": -1.5e3}, [], {}, [[true, false]], 18446744073709551615])"},
        {"many members", ManyMembersAnd("\"end\": 1")},
    };
    const std::filesystem::path inputs =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions/Json";
    for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
        // Binary mode hands both parsers the bytes exactly as they are stored.
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(entry.path().string(), std::string(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>()));
    }
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        std::string error;
        auto tree = JsonTree::Parse(text, error);
        if (!tree) {
            // Refused with its line: every kept input is checked for that below.
            continue;
        }
        // The arguments after the text are no callback, no exceptions and comments ignored.
        // JsonTree accepts comments, so the library has to skip them too, and a text it refuses
        // gives a discarded value instead of a throw.
        const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false, true);
        EXPECT_EQ(tree->Root().ToJson(), expected);
        // ToJson walks the whole tree; this goes through Find and indexing, which equal values
        // alone would not exercise.
        ExpectMembersFound(tree->Root(), expected);
    }
}

TEST(JsonTreeTest, ReadsTheEdgesOfWhatIsAllowed) {
    std::string error;
    // One document holds the allowed extremes: a line comment, both ends of the 64-bit range, a
    // trailing comma, and 256 levels of nesting, made of the object and 255 arrays. One more level
    // is refused in the table above.
    auto tree = JsonTree::Parse(
        "\xEF\xBB\xBF// the byte order mark is skipped\n"
        R"({"max": 18446744073709551615, "min": -9223372036854775808, "tiny": 1e-400,)"
        R"( "pair": "\ud83d\ude00", "deep": )" +
            std::string(255, '[') + std::string(255, ']') + ",}",
        error);
    ASSERT_TRUE(tree) << error;
    const Engine::JsonValue& root = tree->Root();
    EXPECT_EQ(root.Find("max")->Number<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(root.Find("min")->Number<std::int64_t>(), INT64_MIN);
    // Too small for a double reads as zero, while too large, as in 1e400, is refused.
    EXPECT_EQ(root.Find("tiny")->Number<double>(), 0.0);
    // The two surrogates join into U+1F600, which takes these four bytes in UTF-8.
    EXPECT_EQ(root.Find("pair")->String(), "\xF0\x9F\x98\x80");
}

// Decimals in a document, short and long, tiny and signed, read as the very doubles the C
// library gives (the conversion's own edges are in DecimalNumberTest).
TEST(JsonTreeTest, DecimalsReadAsTheDoublesOfTheCLibrary) {
    // 5e-324 reads as the smallest double above zero, and the last entry spells out far more
    // digits than a double can keep.
    const std::vector<std::string> numbers = {"0.1",
                                              "-0.0",
                                              "1e-400",
                                              "-7.25e-3",
                                              "1E+2",
                                              "5e-324",
                                              "123456789012345.6",
                                              "0.1000000000000000055511151231257827"};
    std::string text = "[";
    for (const std::string& number : numbers) {
        text += number + ",\n";
    }
    // Every number above left a comma behind it, so this one closes the array and makes its size
    // numbers.size() + 1.
    text += "0.5]";
    std::string error;
    auto tree = JsonTree::Parse(text, error);
    ASSERT_TRUE(tree) << error;
    ASSERT_EQ(tree->Root().Size(), numbers.size() + 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        const double expected = std::strtod(numbers[i].c_str(), nullptr);
        const double read = tree->Root()[i].Number<double>();
        // The bits are compared because -0.0 == 0.0 holds, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
    }
}

TEST(JsonTreeTest, PositionsAreFoundForPointersAndTheirNearestValue) {
    std::string error;
    auto tree = JsonTree::Parse("{\"a/b\": [1,\n  {\"c~\": true}]}", error);
    ASSERT_TRUE(tree) << error;
    struct Row {
        const char* Pointer;
        int Line;
        int Column;
    };
    const Row rows[] = {
        {"", 1, 1},
        {"/a~1b", 1, 9},
        {"/a~1b/0", 1, 10},
        {"/a~1b/1/c~0", 2, 10},
        {"/a~1b/1/nothing", 2, 3},
        {"/a~1b/7", 1, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Pointer);
        JsonTree::Position at = tree->PositionOf(row.Pointer);
        EXPECT_EQ(at.Line, row.Line);
        EXPECT_EQ(at.Column, row.Column);
    }
}

// Kept inputs (hand-made and found by the fuzz target) parse into values the library can write
// back, or are refused with a line.
TEST(JsonTreeTest, EveryKeptInputParsesIntoWritableValuesOrGivesALine) {
    const std::filesystem::path inputs =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions/Json";
    for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
        SCOPED_TRACE(entry.path().string());
        std::string error;
        auto tree = JsonTree::ParseFile(entry.path(), error);
        if (!tree) {
            // rfind with position 0 can match only at the start, so the message has to begin with
            // "line ".
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
            continue;
        }
        const nlohmann::json values = tree->Root().ToJson();
        // dump throws on a string that is not valid UTF-8, so this also shows that such strings do
        // not get through the parser.
        EXPECT_EQ(nlohmann::json::parse(values.dump()), values);
    }
}

} // namespace
