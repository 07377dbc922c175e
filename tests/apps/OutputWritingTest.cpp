#include "tests/apps/OstmereRun.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>

// Every command that writes a file, against every kind of place it may be asked to write: the
// previous file survives every failure, no temporary file is left, the message gives the
// system's reason, and a link is written through.
namespace {

using testing::HasSubstr;
using Testing::TempFolder;

const std::string kPrevious = "the previous, good output\n";
const std::string kSource = OSTMERE_SOURCE_DIR;

struct Command {
    const char* Name;
    std::string Arguments; // OUT stands for the output's path
    int WriteFailureExit;  // when a write fails part way
    bool IsSmall;          // too small to reach a file size limit of 512 bytes
    // A FIFO is opened up front when the output is; an output only checked before the run (a
    // FIFO may get its reader meanwhile) finds no reader at the end.
    bool IsOpenedUpFront = true;
};

struct Target {
    const char* Name;
    // Prepares aFolder (it holds "old" with kPrevious) and gives the output path.
    std::function<std::string(const std::string& aFolder)> Make;
    int Exit;           // -1: the command's WriteFailureExit; -2: that, or 2 when opened up front
    const char* Stderr; // empty: succeeds
    enum { PLAIN, SIZE_LIMIT, UNPRIVILEGED } How = PLAIN;
};

std::set<std::string> Entries(const std::string& aFolder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs the command from aScratch, whose "data" folder anyone may write; its exit code and
// stderr.
std::pair<int, std::string> RunAgainst(const Target& aTarget, const std::string& aArguments,
                                       const std::string& aScratch) {
    std::string prefix;
    std::string limit;
    if (aTarget.How == Target::SIZE_LIMIT) {
        // As on a full disk, a write fails part way; the signal it would raise is ignored.
        limit = "trap '' XFSZ; ulimit -f 1; ";
    } else if (aTarget.How == Target::UNPRIVILEGED && ::geteuid() == 0) {
        // Root writes into a folder of mode 0555 all the same, unless it gives up overriding
        // permissions; it stays root, so it still reaches a build inside a private folder.
        prefix = "setpriv --bounding-set=-dac_override,-dac_read_search ";
    }
    const std::string command = "cd " + aScratch +
                                " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + prefix +
                                "sh -c \"" + limit + "exec " + Testing::kBinary + " " + aArguments +
                                "\" > " + aScratch + "/stdout.txt 2> " + aScratch + "/stderr.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            TempFolder::Read(aScratch + "/stderr.txt")};
}

std::string Replaced(std::string aText, const std::string& aWhat, const std::string& aBy) {
    for (std::size_t at = aText.find(aWhat); at != std::string::npos;
         at = aText.find(aWhat, at + aBy.size())) {
        aText.replace(at, aWhat.size(), aBy);
    }
    return aText;
}

const Target kTargets[] = {
    {"a link to the previous file",
     [](const std::string& aFolder) {
         std::filesystem::create_symlink("old", aFolder + "/link");
         return aFolder + "/link";
     },
     0, ""},
    {"a full device", [](const std::string&) { return std::string("/dev/full"); }, -1,
     "No space left on device"},
    {"a full disk", [](const std::string& aFolder) { return aFolder + "/old"; }, -1,
     "File too large", Target::SIZE_LIMIT},
    {"a read-only folder",
     [](const std::string& aFolder) {
         ::chmod(aFolder.c_str(), 0555);
         return aFolder + "/old";
     },
     2, "Permission denied", Target::UNPRIVILEGED},
    {"a FIFO nobody reads",
     [](const std::string& aFolder) {
         ::mkfifo((aFolder + "/fifo").c_str(), 0600);
         return aFolder + "/fifo";
     },
     -2, "it is a FIFO that no process reads"},
    {"a folder",
     [](const std::string& aFolder) {
         std::filesystem::create_directory(aFolder + "/folder");
         return aFolder + "/folder";
     },
     2, "it is a folder"},
    {"a missing folder", [](const std::string& aFolder) { return aFolder + "/missing/out"; }, 2,
     "its folder does not exist"},
};

class OutputWritingTest : public testing::TestWithParam<Command> {};

TEST_P(OutputWritingTest, WritesWholeOrKeepsThePreviousFile) {
    const Command& command = GetParam();
    for (const Target& target : kTargets) {
        if (command.IsSmall && target.How == Target::SIZE_LIMIT) {
            continue;
        }
        SCOPED_TRACE(target.Name);
        const TempFolder scratch;
        ::chmod(scratch.Path().c_str(), 0755);
        const std::string folder = scratch / "out";
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(scratch / "data");
        ::chmod((scratch / "data").c_str(), 0777);
        TempFolder::Write(folder + "/old", kPrevious);
        const std::string path = target.Make(folder);
        const std::set<std::string> before = Entries(folder);

        const std::string arguments = Replaced(command.Arguments, "OUT", path);
        const auto [exit, stderrText] = RunAgainst(target, arguments, scratch.Path());

        ::chmod(folder.c_str(), 0755);
        const int expected = target.Exit == -2 && command.IsOpenedUpFront ? 2
                             : target.Exit < 0                            ? command.WriteFailureExit
                                                                          : target.Exit;
        EXPECT_EQ(exit, expected) << stderrText;
        EXPECT_EQ(Entries(folder), before) << "a temporary file is left, or a link was replaced";
        if (*target.Stderr == '\0') {
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            EXPECT_NE(TempFolder::Read(folder + "/old"), kPrevious) << "written through the link";
        } else {
            EXPECT_THAT(stderrText, HasSubstr(target.Stderr));
            EXPECT_EQ(TempFolder::Read(folder + "/old"), kPrevious);
        }
    }
}

// A run that fails before its end, or is stopped, leaves the previous outputs as they were.
TEST(PreviousOutputTest, AFailedOrStoppedRunKeepsThePreviousOutputs) {
    const TempFolder scratch;
    const std::string trace = scratch / "trace.jsonl";
    const std::string sound = scratch / "sound.wav";
    struct Row {
        const char* Name;
        std::string Command;
        int Exit;
    };
    const Row rows[] = {
        {"a scene that does not load",
         Testing::kBinary + " play --quiet --scene " + (scratch / "missing.json"), 2},
        {"a run stopped by SIGTERM",
         "timeout --preserve-status -s TERM 1 " + Testing::kBinary +
             " play --quiet --until end:100000",
         143},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TempFolder::Write(trace, kPrevious);
        TempFolder::Write(sound, kPrevious);
        const std::string command = row.Command + " --trace " + trace + " --audio-out " + sound +
                                    " --data-dir " + (scratch / "data") + " 2> /dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.Exit);
        EXPECT_EQ(TempFolder::Read(trace), kPrevious);
        EXPECT_EQ(TempFolder::Read(sound), kPrevious);
        EXPECT_EQ(Entries(scratch.Path()),
                  (std::set<std::string>{"data", "sound.wav", "trace.jsonl"}));
    }
}

const std::string kDemo = kSource + "/tests/window/demo.scene.json";
const std::string kData = " --data-dir data";

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, OutputWritingTest,
    testing::Values(
        Command{"PlayTrace", "play --quiet --until STORY_LIVING_ROOM --trace OUT" + kData, 1,
                false},
        Command{"PlayAudio", "play --quiet --until STORY_LIVING_ROOM --audio-out OUT" + kData, 1,
                false},
        Command{"PlayCaptions", "play --quiet --until STORY_LIVING_ROOM --captions-out OUT" + kData,
                1, true, false},
        Command{"Render", "render --at 1 --size 320x180 --out OUT" + kData, 1, false},
        Command{"Timeline",
                "timeline --trace " + kSource + "/tests/apps/golden/ostmere.trace.jsonl --out OUT",
                2, false},
        Command{"ViewCapture", "view --scene " + kDemo + " --quit-after 0.2 --capture OUT" + kData,
                1, false},
        Command{"ViewRecord", "view --scene " + kDemo + " --quit-after 0.2 --record OUT" + kData, 1,
                true}),
    [](const testing::TestParamInfo<Command>& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
