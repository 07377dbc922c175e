/*
 * Writes short stereo files with WavWriter and reads their bytes back, to check the size fields,
 * the frame limit and what becomes of a file already there. A small limit passed to the
 * constructor stands in for the real one, which would take gigabytes to reach.
 */
#include "mixer/WavWriter.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Testing::TempFolder;

// Reads a little-endian number by starting at the highest byte. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended into the others.
std::uint32_t Field32(const std::string& aBytes, std::size_t aAt) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(aBytes[aAt + static_cast<std::size_t>(i)]);
    }
    return value;
}

// A file at the size limit of WAV is still a valid file, holding what fitted.
TEST(WavWriterTest, StopsAtTheLimitWithSizesThatMatchTheFile) {
    struct Row {
        const char* Name;
        std::uint64_t MostFrames;
        std::vector<int> Writes; // frames per call
        std::uint64_t Frames;    // that the file holds
        bool IsFull;
    };
    // The writer counts as full once the limit is reached, even if no frame was turned away, as in
    // the second row.
    const Row kRows[] = {
        {"below the limit", 100, {30, 30}, 60, false},
        {"exactly at it", 60, {30, 30}, 60, true},
        {"past it within a write", 50, {30, 30}, 50, true},
        {"writes after it", 30, {30, 30, 30}, 30, true},
        {"the real limit", Mixing::WavWriter::MOST_FRAMES, {1}, 1, false},
    };
    const std::vector<float> stereo(2 * 30, 0.25f);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.Name);
        TempFolder folder;
        const std::string file = folder / "out.wav";
        Mixing::WavWriter writer(row.MostFrames);
        std::string error;
        ASSERT_TRUE(writer.Open(file, 48000, error)) << error;
        for (int frames : row.Writes) {
            writer.Write(stereo.data(), frames);
        }
        EXPECT_EQ(writer.IsFull(), row.IsFull);
        ASSERT_TRUE(writer.Close(error)) << error;
        const std::string bytes = TempFolder::Read(file);
        // The header takes 44 bytes and a frame 4, two channels of 16 bits.
        ASSERT_EQ(bytes.size(), 44 + row.Frames * 4);
        EXPECT_EQ(Field32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(Field32(bytes, 40), row.Frames * 4);
    }
    // Worked out, MOST_FRAMES is 1073741814: its data and the 36 bytes make 4294967292, and one
    // more frame would pass 2^32 - 1.
    EXPECT_EQ(44 + Mixing::WavWriter::MOST_FRAMES * 4, 0xFFFFFFFFull + 8 - 3)
        << "the RIFF size field, 36 + data, at most 2^32 - 1 and whole frames";
}

TEST(WavWriterTest, AFifoIsRefusedAndAFailedWriteKeepsThePreviousFile) {
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Mixing::WavWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(fifo, 48000, error));
    EXPECT_NE(error.find("FIFO"), std::string::npos) << error;

    const std::string file = folder / "old.wav";
    TempFolder::Write(file, "previous");
    {
        Mixing::WavWriter dropped;
        ASSERT_TRUE(dropped.Open(file, 48000, error)) << error;
        const float frame[2] = {0.5f, -0.5f};
        dropped.Write(frame, 1);
    }
    // Without Close the new frame never replaces the old content.
    EXPECT_EQ(TempFolder::Read(file), "previous") << "a writer that goes without Close";
}

} // namespace
