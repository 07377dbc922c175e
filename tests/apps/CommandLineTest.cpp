#include "tests/apps/OstmereRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>

namespace Testing {
namespace {

// Viewer scripts and --set values that once aborted or were taken silently, one file each.
TEST(CommandLineTest, KeptBadViewerScriptsAndSetValuesExitTwoWithALocatedMessage) {
    // Message is a fragment looked for in the error output, so it can leave out the folder before
    // the file name and the end of the sentence.
    struct Row {
        std::string Option;
        const char* File;
        const char* Message;
    };
    // Where a message has a path such as /1/look, it leads to the value inside the JSON: here the
    // "look" of the second step. A number too large for a double is reported by line and column
    // alone.
    const Row rows[] = {
        {"--viewer", "ViewerScript/key-not-string.json",
         "key-not-string.json:/0 (line 1, column 2): \"key\" must be a key name"},
        {"--viewer", "ViewerScript/unknown-look-target.json",
         "unknown-look-target.json:/1/look (line 2, column 20): the scene has no object named "
         "\"Nowhere\""},
        {"--viewer", "ViewerScript/at-beyond-double.json",
         "at-beyond-double.json: line 1, column 9: expected a number within the range"},
        {"--viewer", "ViewerScript/yaw-beyond-float.json", "yaw-beyond-float.json:/0 (line 1"},
        {"--set", "Override/list-item-of-wrong-type",
         "--set StoryController.ButtonsToActivateOnStart at /1: expected a string"},
        {"--set", "Override/number-beyond-double", "expected a number within the range"},
        {"--set", "Override/ref-component-not-string",
         "--set StoryController.IntroCanvas at /component: expected a component type name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.File);
        std::filesystem::path file =
            std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions" / row.File;
        std::string value = file.string();
        if (row.Option == "--set") {
            // The file holds the whole argument, Type.Field=JSON. The double quotes keep it one
            // argument even with spaces in it, and the shell drops newlines at its end.
            value = "\"$(cat '" + value + "')\"";
        }
        // The limit of one second keeps the run short should a value be accepted after all. Such a
        // run exits with 1, so the check for 2 still fails.
        PlayRun run = Ostmere("play --quiet --scene " + kScene + " --max-seconds 1 " + row.Option +
                              " " + value);
        EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
        EXPECT_NE(run.Stderr.find(row.Message), std::string::npos) << run.Stderr;
    }
}

// What the fuzz targets find lands beside the hand-made inputs: each runs or is refused with a
// message, never a crash.
TEST(CommandLineTest, EveryKeptViewerScriptAndSetValueRunsOrIsRefused) {
    const std::filesystem::path inputs =
        std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/regressions";
    for (const char* option : {"--viewer", "--set"}) {
        // One side is a std::string so that the texts are compared and not two pointers.
        std::string folder = option == std::string("--set") ? "Override" : "ViewerScript";
        // New files are picked up without a change here. The order of the entries is unspecified,
        // so the trace names the file at fault.
        for (const auto& entry : std::filesystem::directory_iterator(inputs / folder)) {
            SCOPED_TRACE(entry.path().string());
            std::string value = entry.path().string();
            if (folder == "Override") {
                // Passed through a file so that no shell quoting changes the bytes.
                value = "\"$(cat '" + value + "')\"";
            }
            PlayRun run = Ostmere("play --quiet --scene " + kScene + " --max-seconds 1 " + option +
                                  " " + value);
            // An accepted input runs into the one second limit and gives 1, a refused one gives 2.
            // A crash gives neither: it shows as -1 or, when the shell reports it, as 128 plus the
            // signal number, such as 139 for signal 11.
            EXPECT_TRUE(run.ExitCode == 1 || run.ExitCode == 2) << run.Stderr;
            // The result is 0 only if the output starts with this text, so an accepted input must
            // also end with a message of the command's own.
            EXPECT_EQ(run.Stderr.rfind("ostmere play: ", 0), 0u) << run.Stderr;
        }
    }
}

TEST(CommandLineTest, CheckSceneReportsSharedPathsAndUnknownStartStates) {
    const TempFolder scratch;
    const std::filesystem::path folder = scratch.Path();
    // Both children of Room are named Tv, so they share one path. STORY_INTR is one letter short
    // of a real state, close enough for the suggestion.
    std::ofstream(folder / "shared.scene.json")
        << R"({"name": "s", "objects": [{"name": "Room", "children": [{"name": "Tv"}, {"name": "Tv"}]},
              {"name": "Director", "components": [{"type": "StoryController", "StartState": "STORY_INTR"}]}]})";
    PlayRun run = Ostmere("check-scene " + (folder / "shared.scene.json").string());
    EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
    EXPECT_NE(run.Stdout.find("2 objects share the path \"Room/Tv\""), std::string::npos)
        << run.Stdout;
    EXPECT_NE(run.Stdout.find("StartState \"STORY_INTR\" is no state of the story (did you mean "
                              "\"STORY_INTRO\"?)"),
              std::string::npos)
        << run.Stdout;
}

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
        {"play --until end:99999999999", 2, "--until \"end:99999999999\": expected end, end:N"},
        {"play --until STORY_KICHEN", 2, "(did you mean \"STORY_KITCHEN\"?)"},
        {"play --max-seconds inf", 2, "--max-seconds takes a number of seconds above 0"},
        {"play --max-seconds -1", 2, "--max-seconds takes a number of seconds above 0"},
        {"play --max-seconds 1e300", 2, "--max-seconds takes a number of seconds above 0"},
        {"play --scene " + std::filesystem::temp_directory_path().string(), 2,
         "the file is a directory"},
        {"play --loudness", 2, "--loudness requires --audio-out"},
        {"play --captions-out /nonexistent/story.vtt", 2,
         "cannot write --captions-out /nonexistent/story.vtt: its folder does not exist"},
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

// Options with no sensible value and inputs that are not files exit 2 with the reason, before
// any work.
TEST(CommandLineTest, OptionsWithoutASensibleValueAndInputsThatAreNoFilesExitTwo) {
    const TempFolder scratch;
    const std::string file = scratch / "file";
    TempFolder::Write(file, "not a folder");
    const std::string out = " --out " + (scratch / "x.png");
    struct Row {
        std::string Arguments;
        std::string Message;
    };
    const Row rows[] = {
        {"render --at inf" + out, "--at takes story seconds from 0 to 1e+09, not inf"},
        {"render --at 1e30" + out, "not 1e+30"},
        {"render --at -1" + out, "not -1"},
        {"render --at 1 --yaw nan" + out, "--yaw takes degrees from -360 to 360, not nan"},
        {"render --at 1 --yaw 1e40" + out, "not 1e+40"},
        {"render --at 1 --pitch inf" + out, "--pitch takes degrees from -90 (up) to 90 (down)"},
        {"view --quit-after nan", "--quit-after takes wall-clock seconds from 0 (never) up"},
        {"view --quit-after -1", "not -1"},
        {"view --bench-frames -5", "--bench-frames takes a number of frames from 1 up, not -5"},
        {"play --quiet --data-dir " + file, "data folder \"" + file + "\" is a file, not a folder"},
        {"render --at 1 --data-dir " + file + out, "is a file, not a folder"},
        {"view --data-dir " + file, "is a file, not a folder"},
        {"play --quiet --data-dir /proc/none", "cannot be made: No such file or directory"},
        {"play --quiet --scene /dev/zero", "scene /dev/zero: the file holds more than 256 MiB"},
        {"play --quiet --viewer /dev/zero",
         "viewer file /dev/zero: the file holds more than 256 MiB"},
        {"check-scene /dev/zero", "the file holds more than 256 MiB"},
        {"play --quiet --scene " + scratch.Path(), "the file is a directory"},
        {"timeline --trace /dev/zero" + out, "trace /dev/zero:1: the line is longer than 1 MiB"},
        {"timeline --trace " + scratch.Path() + out, "is a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Arguments);
        PlayRun run = Ostmere(row.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
        EXPECT_NE(run.Stderr.find(row.Message), std::string::npos) << run.Stderr;
    }
    // The timeline plays into a temporary trace, whose folder here does not exist.
    const int status =
        std::system(("TMPDIR=/proc/none " + kBinary + " timeline" + out + " --data-dir " +
                     (scratch / "data") + " 2> " + (scratch / "err"))
                        .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(TempFolder::Read(scratch / "err").find("no temporary folder for the played trace"),
              std::string::npos);
    std::filesystem::remove(scratch / "err");
    EXPECT_EQ(scratch.Entries(), std::set<std::string>{"file"}) << "nothing written";
}

// The headless commands load neither SDL nor libcurl (the dynamic loader names every library it
// loads under LD_DEBUG=libs); the window and download commands run all the same, handed on to
// the desktop executable.
TEST(CommandLineTest, HeadlessCommandsLoadNeitherSdlNorCurlAndTheOthersStillRun) {
    const TempFolder scratch;
    const std::string data =
        " --data-dir " + (std::filesystem::path(scratch.Path()) / "data").string();
    struct Row {
        std::string Arguments;
        bool Headless;
        std::string Printed; // on stdout
    };
    const Row kRows[] = {
        {"--help", true, "check-scene"},
        {"play --quiet" + data, true, ""},
        {"check-scene " + kScene, true, ""},
        {"view --help", false, "--stereo"},
        {"render --help", false, "--yaw"},
        {"downloads --status" + data, false, "ManagedDownloads"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Arguments);
        const std::filesystem::path out = std::filesystem::path(scratch.Path()) / "out.txt";
        const std::filesystem::path loads = std::filesystem::path(scratch.Path()) / "loads.txt";
        const std::string command = "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + loads.string() + " " +
                                    kBinary + " " + row.Arguments + " > " + out.string() +
                                    " 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(ReadFile(out).find(row.Printed), std::string::npos) << ReadFile(out);
        std::string loaded;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
            if (entry.path().filename().string().starts_with("loads.txt")) {
                loaded += ReadFile(entry.path());
                std::filesystem::remove(entry.path());
            }
        }
        ASSERT_FALSE(loaded.empty());
        for (const char* library : {"libSDL2", "libcurl"}) {
            EXPECT_EQ(loaded.find(library) == std::string::npos, row.Headless) << library;
        }
    }
}

} // namespace
} // namespace Testing
