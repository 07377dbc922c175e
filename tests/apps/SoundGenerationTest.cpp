/*
 * Drives the sound generator script through a shell and checks what it leaves on disk. Each test
 * writes a small clip catalogue into a temporary folder and passes it to Generate with an output
 * folder. The first test repeats runs over one output folder, so its steps depend on the state
 * left by those before; the second runs once and reads the spans from spoken.json.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kGenerator = std::string(OSTMERE_SOURCE_DIR) + "/tools/generate-sounds.py";

std::string Generate(const std::filesystem::path& aCatalogue, const std::filesystem::path& aOut) {
    std::string command =
        "python3 " + kGenerator + " " + aCatalogue.string() + " " + aOut.string() + " 2>&1";
    // The command's 2>&1 merges errors into the returned text. If popen fails the result is an
    // empty string, in which no "made" line is found.
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    if (pipe) {
        pclose(pipe);
    }
    return output;
}

TEST(SoundGenerationTest, ASecondRunMakesNothingAndAChangedClipIsMadeAgain) {
    const Testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    const auto catalogue = folder / "catalogue.json";
    const auto write = [&](double aKnockLength) {
        std::ofstream(catalogue) << "// clips\n{\"clips\": {\"scene4_die_boot\": {\"length\": 3},"
                                 << " \"kloppen_deur\": {\"length\": " << aKnockLength << "}}}\n";
    };
    write(3.0);
    EXPECT_NE(Generate(catalogue, folder / "out").find("made 2 of 2"), std::string::npos);
    const auto voice = std::filesystem::last_write_time(folder / "out" / "scene4_die_boot.ogg");
    EXPECT_NE(Generate(catalogue, folder / "out").find("made 0 of 2"), std::string::npos);
    write(2.0);
    EXPECT_NE(Generate(catalogue, folder / "out").find("made 1 of 2"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "out" / "scene4_die_boot.ogg"), voice);
    // The catalogue is the same as in the last run, so the missing file alone must cause the one
    // clip to be made.
    std::filesystem::remove(folder / "out" / "kloppen_deur.ogg");
    EXPECT_NE(Generate(catalogue, folder / "out").find("made 1 of 2"), std::string::npos);
}

TEST(SoundGenerationTest, TheSpanOfEachVoicesWordsIsWrittenBesideTheSounds) {
    // mkdtemp writes the final name over the XXXXXX, so the pattern must be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ostmere-gen-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    std::ofstream(folder / "catalogue.json")
        << R"({"clips": {"scene4_die_boot": {"length": 3, "text": "Die boot!"},
                         "kloppen_deur": {"length": 3}}})";
    Generate(folder / "catalogue.json", folder / "out");
    std::ifstream spoken(folder / "out" / "spoken.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which fails the
    // is_object check.
    const auto spans = nlohmann::json::parse(spoken, nullptr, false);
    ASSERT_TRUE(spans.is_object());
    EXPECT_FALSE(spans.contains("kloppen_deur"));
    // Must come before the lookups below: operator[] on a const json requires the key to exist.
    ASSERT_TRUE(spans.contains("scene4_die_boot")) << spans.dump();
    const double from = spans["scene4_die_boot"]["from"];
    const double to = spans["scene4_die_boot"]["to"];
    // The voice begins after its half second's breath and ends well before the clip's padding.
    EXPECT_GE(from, 0.5);
    EXPECT_LT(from, 0.7);
    EXPECT_GT(to, from + 0.2);
    EXPECT_LT(to, 2.0);
    std::filesystem::remove_all(folder);
}

} // namespace
