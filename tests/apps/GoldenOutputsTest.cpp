/*
 * Runs `ostmere` as a separate process and compares the WAV and PNG files it writes with stored
 * ones. Sound is reduced to a text of hashes, and that text is what is stored; pictures are stored
 * as PNG files and compared as decoded pixels. Both tests write into a scratch folder first, then
 * either replace the golden file and compare nothing, or read it, stop if it is empty, and
 * compare.
 */
#include "tests/apps/OstmereRun.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The bundled story's soundtrack and a set of its frames are, like its trace, a contract that
// every refactor keeps. After an intended change of sound or picture, run
// `tools/rebaseline-golden.sh`, which sets OSTMERE_REBASELINE so that these tests write the
// golden files instead of comparing with them, and explain the change in the commit.
namespace Testing {
namespace {

// In the source tree, not the build folder, so a rebaselining run changes the sources themselves.
const std::filesystem::path kGolden =
    std::filesystem::path(OSTMERE_SOURCE_DIR) / "tests/apps/golden";

// Only the variable's presence counts: an empty value or "0" rebaselines too.
bool IsRebaselining() {
    return std::getenv("OSTMERE_REBASELINE") != nullptr;
}

// A file that cannot be opened gives an empty string, which the tests' "no golden" assertions rely
// on.
std::string ReadBytes(const std::filesystem::path& aFile) {
    std::ifstream in(aFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes a sibling file and renames it over the target, so a failed write leaves the old golden
// file in place: the assertion returns from this function before the rename. It returns from here
// only, so the calling test runs on, marked as failed.
void WriteBytes(const std::filesystem::path& aFile, const std::string& aBytes) {
    const std::filesystem::path temporary = aFile.string() + ".new";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << aBytes;
        ASSERT_TRUE(out.flush()) << "cannot write " << temporary;
    }
    std::filesystem::rename(temporary, aFile);
}

// 64-bit FNV-1a: xor first, then multiply, the product wrapping modulo 2^64.
std::uint64_t Fnv1a(const char* aBytes, std::size_t aSize) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < aSize; ++i) {
        // Without the cast a byte from 0x80 up would be sign-extended where char is signed, and
        // the hash would differ between platforms.
        hash ^= static_cast<unsigned char>(aBytes[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// One line per second of sound (48 kHz, 16-bit stereo after the 44-byte header) with that
// second's hash, so that a difference names the second where the soundtrack first changes.
std::string SoundtrackFingerprint(const std::string& aWav) {
    constexpr std::size_t kHeader = 44;
    constexpr std::size_t kBytesPerSecond = 48000 * 2 * 2;
    std::ostringstream fingerprint;
    fingerprint << "header " << std::hex << Fnv1a(aWav.data(), kHeader) << std::dec << "\n";
    // The last line may cover less than a second: 480044 bytes give seconds 0 and 1 with 192000
    // bytes each and second 2 with 96000.
    for (std::size_t at = kHeader, second = 0; at < aWav.size(); at += kBytesPerSecond, ++second) {
        const std::size_t size = std::min(kBytesPerSecond, aWav.size() - at);
        // std::hex stays set on the stream, so std::dec must follow each hash to keep seconds and
        // sizes decimal.
        fingerprint << second << " " << std::hex << Fnv1a(aWav.data() + at, size) << std::dec << " "
                    << size << "\n";
    }
    return fingerprint.str();
}

// Meant for texts that differ. When one is a prefix of the other, the shorter shows as "(end)".
std::string FirstDifferentLine(const std::string& aExpected, const std::string& aActual) {
    std::istringstream expected(aExpected);
    std::istringstream actual(aActual);
    std::string expectedLine;
    std::string actualLine;
    while (true) {
        // Both lines are read before either is tested, which keeps the two texts in step.
        const bool hasExpected = static_cast<bool>(std::getline(expected, expectedLine));
        const bool hasActual = static_cast<bool>(std::getline(actual, actualLine));
        if (!hasExpected || !hasActual || expectedLine != actualLine) {
            return "golden: " + (hasExpected ? expectedLine : "(end)") +
                   "\n  actual: " + (hasActual ? actualLine : "(end)");
        }
    }
}

TEST(GoldenOutputsTest, SoundtrackIsIdenticalToTheGoldenRun) {
    const TempFolder scratch;
    // Ostmere() deletes its own folder on return, so the sound goes to this test's scratch folder
    // to outlive the call.
    const PlayRun run = Ostmere("play --quiet --scene " + kScene + " --data-dir " +
                                (scratch / "data") + " --audio-out " + (scratch / "story.wav"));
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string fingerprint = SoundtrackFingerprint(ReadBytes(scratch / "story.wav"));
    const std::filesystem::path golden = kGolden / "ostmere.soundtrack.txt";
    if (IsRebaselining()) {
        WriteBytes(golden, fingerprint);
        return;
    }
    const std::string expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << "no golden soundtrack at " << golden;
    EXPECT_TRUE(fingerprint == expected)
        << "the soundtrack differs from the golden run (lines: second, hash, bytes)\n  "
        << FirstDifferentLine(expected, fingerprint);
}

// Name is also the golden file's name, so renaming a frame requires a new golden file.
struct Frame {
    const char* Name;
    const char* Arguments;
};

// Frames across the story: each room, the dark, a void, the stereo view with its lens pass.
const Frame kFrames[] = {
    {"start", "--at 3 --yaw 0 --pitch 0"},
    {"tv-dwell", "--at 28.8 --yaw 0 --pitch 0"},
    {"living-room", "--at 40 --yaw 20 --pitch 0"},
    {"phone", "--at 148 --yaw -40 --pitch 26"},
    {"clock-race", "--at 265 --yaw 0 --pitch -8"},
    {"void", "--at 270 --yaw 60 --pitch 0"},
    {"kitchen", "--at 300 --yaw -40 --pitch 0"},
    {"cell", "--at 400 --yaw 5 --pitch 0"},
    {"cell-door", "--at 451.4 --yaw 5 --pitch 0"},
    {"stereo", "--at 40 --yaw 20 --pitch 0 --stereo"},
};

// Rows of three bytes per pixel; an empty Rgb means that the picture could not be decoded.
struct Pixels {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgb;
};

Pixels Decode(const std::string& aPng) {
    Pixels pixels;
    int channels = 0;
    // The final 3 asks for RGB whatever the file holds, so an alpha channel is not compared.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(aPng.data()),
                                                static_cast<int>(aPng.size()), &pixels.Width,
                                                &pixels.Height, &channels, 3);
    if (data != nullptr) {
        pixels.Rgb.assign(data, data + static_cast<std::size_t>(pixels.Width) * pixels.Height * 3);
        stbi_image_free(data);
    }
    return pixels;
}

TEST(GoldenOutputsTest, RendersAreIdenticalToTheGoldenRun) {
    const TempFolder scratch;
    // Opening a stream creates no folders, so a first rebaselining needs this one made beforehand.
    std::filesystem::create_directories(kGolden / "renders");
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.Name);
        const std::string out = scratch / (std::string(frame.Name) + ".png");
        const PlayRun run =
            Ostmere(std::string("render ") + frame.Arguments + " --size 320x180 --data-dir " +
                    (scratch / "data") + " --out " + out);
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        const std::filesystem::path golden =
            kGolden / "renders" / (std::string(frame.Name) + ".png");
        // Goes on to the next frame, since one run must rewrite them all.
        if (IsRebaselining()) {
            WriteBytes(golden, ReadBytes(out));
            continue;
        }
        const Pixels expected = Decode(ReadBytes(golden));
        ASSERT_FALSE(expected.Rgb.empty()) << "no golden render at " << golden;
        const Pixels actual = Decode(ReadBytes(out));
        // The loop below indexes both pictures with the same offset, so it must not start unless
        // the sizes agree.
        ASSERT_EQ(actual.Width, expected.Width);
        ASSERT_EQ(actual.Height, expected.Height);
        std::size_t different = 0;
        for (std::size_t i = 0; i < actual.Rgb.size(); i += 3) {
            // Counts pixels, not channels: one that is off in red, green and blue adds 1.
            different += actual.Rgb[i] != expected.Rgb[i] ||
                                 actual.Rgb[i + 1] != expected.Rgb[i + 1] ||
                                 actual.Rgb[i + 2] != expected.Rgb[i + 2]
                             ? 1
                             : 0;
        }
        // A difference lets the remaining frames be compared, while a failed run or a missing
        // golden file ends the test.
        EXPECT_EQ(different, 0u) << "pixels differ from " << golden;
    }
}

} // namespace
} // namespace Testing
