/*
 * Tests textures loaded from PNG files, whose size is read at once and whose pixels are decoded
 * only when first asked for. Alpha has a path of its own that need not decode the colours, so much
 * of the code builds PNG files by hand, choosing row filters and chunks, and compares that path
 * with a full decode. The builders nest: pixels are filtered into rows, wrapped in a zlib stream,
 * and put into checksummed chunks. Rows run top first in the file but bottom first in the texture,
 * which the expected values have to allow for.
 */
#include "engine/media/Texture.h"

#include "engine/platform/ScreenCapture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {
namespace {

const std::vector<std::uint8_t> kRow = {255, 0, 0, 255, 0, 0, 255, 128};

// Calling Pixels is what triggers the full decode; the copy into a vector makes the result
// comparable and printable.
std::vector<std::uint8_t> PixelsOf(const Engine::Texture& aTexture) {
    const std::span<const std::uint8_t> pixels = aTexture.Pixels();
    return {pixels.begin(), pixels.end()};
}

// The checksum PNG puts on each chunk, computed bit by bit. The term 0 - (crc & 1) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch. The
// text "123456789" gives 0xCBF43926.
std::uint32_t Crc32(std::string_view aBytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : aBytes) {
        // Through unsigned char, because a negative char would set the upper 24 bits too.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 16385 becomes 00 00 40 01.
std::string BigEndian(std::uint32_t aValue) {
    return {static_cast<char>(aValue >> 24), static_cast<char>(aValue >> 16),
            static_cast<char>(aValue >> 8), static_cast<char>(aValue)};
}

// The length counts the data only, while the checksum covers the type and the data but not the
// length.
std::string Chunk(std::string_view aType, std::string_view aData) {
    const std::string body = std::string(aType) + std::string(aData);
    return BigEndian(static_cast<std::uint32_t>(aData.size())) + body + BigEndian(Crc32(body));
}

// Picks the neighbour closest to left + up - upLeft, with ties going to left, then up. For left 8,
// up 11 and upLeft 10 the estimate is 9, at distances 1, 2 and 1, so the result is 8. Decoders
// break ties in this order, so another order here would give wrong pixels.
int Paeth(int aLeft, int aUp, int aUpLeft) {
    const int estimate = aLeft + aUp - aUpLeft;
    const int toLeft = std::abs(estimate - aLeft);
    const int toUp = std::abs(estimate - aUp);
    const int toUpLeft = std::abs(estimate - aUpLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? aLeft : toUp <= toUpLeft ? aUp : aUpLeft;
}

// An 8-bit image's rows (top first, aChannels bytes a pixel) filtered by PNG's filter numbers,
// row r by aFilters[r % size].
std::string FilteredRows(const std::vector<std::uint8_t>& aPixels, int aWidth, int aHeight,
                         int aChannels, const std::vector<int>& aFilters) {
    const std::size_t rowBytes = static_cast<std::size_t>(aWidth) * aChannels;
    std::string rows;
    for (int row = 0; row < aHeight; ++row) {
        const int filter = aFilters[row % aFilters.size()];
        // Each row starts with its filter number, so a row takes rowBytes + 1 bytes in the result.
        rows += static_cast<char>(filter);
        const std::uint8_t* at = aPixels.data() + row * rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Neighbours are the same channel one pixel back, hence i - aChannels and not i - 1.
            // Those outside the picture count as 0. They are read from the unfiltered pixels,
            // which is what a decoder has restored by then.
            const int left = i >= static_cast<std::size_t>(aChannels) ? at[i - aChannels] : 0;
            const int up = row > 0 ? at[i - rowBytes] : 0;
            const int upLeft = row > 0 && i >= static_cast<std::size_t>(aChannels)
                                   ? at[i - rowBytes - aChannels]
                                   : 0;
            // Indexed by filter number: none, left, up, average, Paeth. The sum is taken as int,
            // so 255 and 254 average to 254 without wrapping at 256.
            const int predicted[] = {0, left, up, (left + up) / 2, Paeth(left, up, upLeft)};
            // Differences wrap modulo 256: a byte of 3 predicted as 250 is stored as 9, and the
            // decoder's 250 + 9 wraps back to 3.
            rows += static_cast<char>(at[i] - predicted[filter % 5]);
        }
    }
    return rows;
}

// A zlib stream of stored blocks: no compressor needed, and every inflater reads it.
std::string ZlibStored(const std::string& aBytes) {
    // A stored block gives its length in 16 bits, so longer data has to be split.
    constexpr std::size_t kMostBlock = 65535;
    std::string stream = "\x78\x01";
    std::size_t at = 0;
    // The loop body runs at least once, so even empty input gets the final block that ends the
    // stream.
    do {
        const std::size_t length = std::min(kMostBlock, aBytes.size() - at);
        const bool isLast = at + length == aBytes.size();
        const auto sized = static_cast<std::uint16_t>(length);
        const auto inverse = static_cast<std::uint16_t>(~sized);
        stream += static_cast<char>(isLast ? 1 : 0);
        // The length and its complement go low byte first, unlike the numbers of PNG itself. For
        // 174 bytes this writes AE 00 51 FF.
        stream += {static_cast<char>(sized), static_cast<char>(sized >> 8),
                   static_cast<char>(inverse), static_cast<char>(inverse >> 8)};
        stream += aBytes.substr(at, length);
        at += length;
    } while (at < aBytes.size());
    // The Adler-32 checksum that ends a zlib stream, over the uncompressed bytes. The first sum
    // starts at 1 and the second adds up its running values; for the single byte "a" both end at
    // 98, giving 00 62 00 62, high byte first.
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const char byte : aBytes) {
        low = (low + static_cast<unsigned char>(byte)) % 65521;
        high = (high + low) % 65521;
    }
    return stream + BigEndian(high << 16 | low);
}

// A PNG of the rows given, already filtered, with aBeforeData between the header and the data.
std::string PngFile(int aWidth, int aHeight, char aColourType, const std::string& aRows,
                    const std::string& aBeforeData = "") {
    // The 13 header bytes: width, height, 8 bits a channel, the colour type, then zeros for
    // compression, filter method and interlacing. The colour type is passed as a number, 2 for RGB
    // and 6 for RGBA, not as a digit character.
    const std::string header = BigEndian(static_cast<std::uint32_t>(aWidth)) +
                               BigEndian(static_cast<std::uint32_t>(aHeight)) + '\x08' +
                               aColourType + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + aBeforeData +
           Chunk("IDAT", ZlibStored(aRows)) + Chunk("IEND", "");
}

// Pixels of aKinds values a byte (up to 256), varied so that each filter predicts something
// different; few kinds make the Paeth predictor's ties.
std::vector<std::uint8_t> MixedPixels(int aWidth, int aHeight, int aChannels, int aKinds = 256) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(aWidth) * aHeight * aChannels);
    // A fixed start makes the same picture on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : pixels) {
        state = state * 1103515245u + 12345u;
        // Takes the upper half of the state because the low bits of such a generator repeat after
        // a short cycle. With 4 kinds the bytes are 0 to 3.
        byte = static_cast<std::uint8_t>((state >> 16) % aKinds);
    }
    return pixels;
}

class TextureTest : public EngineTest {
protected:
    std::string WritePicture() {
        const std::string file = (DataFolder() / "picture.png").string();
        // An ASSERT cannot be used in a function that returns a value, so a failed write is
        // recorded and the caller goes on.
        EXPECT_TRUE(Engine::ScreenCapture::WritePng(file, 2, 1, kRow));
        return file;
    }

    // Two textures of the same bytes, which must have a PNG's header: the first asked for its
    // alpha only, the second decoded whole.
    void ExpectAlphaAloneAsOfTheWholeDecode(const std::string& aBytes) {
        std::vector<std::uint8_t> alphaAlone;
        std::vector<std::uint8_t> alphaOfWhole;
        for (const bool isWhole : {false, true}) {
            const std::string file =
                (DataFolder() / (isWhole ? "whole.png" : "alone.png")).string();
            // The stream is a temporary, so it is closed and its bytes are in the file by the end
            // of this statement, before LoadPng opens it.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << aBytes;
            std::string error;
            auto texture = Engine::Texture::LoadPng(file, error);
            ASSERT_NE(texture, nullptr) << error;
            if (isWhole) {
                const std::vector<std::uint8_t> pixels = PixelsOf(*texture);
                // Alpha is the fourth byte of each pixel, so the walk starts at 3.
                for (std::size_t i = 3; i < pixels.size(); i += 4) {
                    alphaOfWhole.push_back(pixels[i]);
                }
                continue;
            }
            // Going up from y = 0, left to right, visits pixels in the order Pixels stores them,
            // so the two lists line up. Pixels is not called on this texture, which keeps it on
            // the alpha path.
            for (int y = 0; y < texture->Height; ++y) {
                for (int x = 0; x < texture->Width; ++x) {
                    alphaAlone.push_back(texture->Alpha(x, y));
                }
            }
        }
        EXPECT_EQ(alphaAlone, alphaOfWhole);
    }
};

TEST_F(TextureTest, AFileGivesItsSizeAtOnceAndItsPixelsWhenFirstRead) {
    std::string error;
    auto texture = Engine::Texture::LoadPng(WritePicture(), error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->Width, 2);
    EXPECT_EQ(texture->Height, 1);
    EXPECT_EQ(PixelsOf(*texture), kRow);
    EXPECT_EQ(texture->GetPixel(1, 0).b, 1.0f);
}

// Odd and even row counts: the rows are turned in place, a middle row staying where it is.
TEST_F(TextureTest, AFileStoredTopRowFirstGivesRowZeroAtTheBottom) {
    struct Row {
        int width, height;
        std::vector<std::uint8_t> topFirst, bottomFirst;
    };
    // The 2 by 2 case shows that whole rows change places while the order within a row stays: 1 2
    // over 3 4 becomes 3 4, then 1 2.
    const Row rows[] = {
        {1, 1, {1, 2, 3, 255}, {1, 2, 3, 255}},
        {1,
         3,
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255},
         {7, 8, 9, 255, 4, 5, 6, 255, 1, 2, 3, 255}},
        {2,
         2,
         {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255},
         {3, 3, 3, 255, 4, 4, 4, 255, 1, 1, 1, 255, 2, 2, 2, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        const std::string file = (DataFolder() / "turned.png").string();
        ASSERT_TRUE(Engine::ScreenCapture::WritePng(file, row.width, row.height, row.topFirst));
        std::string error;
        auto texture = Engine::Texture::LoadPng(file, error);
        ASSERT_NE(texture, nullptr) << error;
        EXPECT_EQ(PixelsOf(*texture), row.bottomFirst);
    }
}

TEST_F(TextureTest, AlphaDecodesOnFirstReadAndClampsToTheEdgesLikeGetPixel) {
    std::string error;
    auto texture = Engine::Texture::LoadPng(WritePicture(), error);
    ASSERT_NE(texture, nullptr) << error;
    struct Row {
        int x, y;
        std::uint8_t alpha;
    };
    // On the 2 by 1 picture x = -3 clamps to 0, and (7, 5) clamps to (1, 0), the half-transparent
    // pixel.
    for (const Row row : {Row{0, 0, 255}, Row{1, 0, 128}, Row{-3, 0, 255}, Row{7, 5, 128}}) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(texture->Alpha(row.x, row.y), row.alpha);
        EXPECT_EQ(texture->GetPixel(row.x, row.y).a * 255.0f, static_cast<float>(row.alpha));
    }
    // With no pixels there is no edge to clamp to, so the answer is 0 and nothing may be read.
    EXPECT_EQ(Engine::Texture("empty", 0, 0).Alpha(0, 0), 0);
}

// The alpha bytes alone, for a hit test: every filter, and the colours stay undecoded (the file
// broken afterwards leaves the texture clear when they are first read).
TEST_F(TextureTest, AlphaAloneDecodesEveryRowFilterWithoutTheColours) {
    constexpr int kWidth = 7;
    constexpr int kHeight = 6;
    struct Row {
        std::vector<int> Filters; // row r's filter: Filters[r % size]
        int Kinds;                // of byte in the picture
    };
    // The rows with 4 and 2 kinds bring many equal neighbours. The last row mixes all filters; the
    // picture has six rows for its five filters, so the sixth uses filter 4 again and the first
    // row is a Paeth row with nothing above it.
    const Row rows[] = {{{0}, 256}, {{1}, 256}, {{2}, 256}, {{3}, 256},
                        {{4}, 256}, {{4}, 4},   {{3}, 2},   {{4, 2, 0, 3, 1}, 256}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "first filter " << row.Filters[0] << " of "
                                        << row.Filters.size() << ", " << row.Kinds << " kinds");
        const std::vector<std::uint8_t> pixels = MixedPixels(kWidth, kHeight, 4, row.Kinds);
        const std::string file = (DataFolder() / "filtered.png").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << PngFile(kWidth, kHeight, 6, FilteredRows(pixels, kWidth, kHeight, 4, row.Filters));
        std::string error;
        auto texture = Engine::Texture::LoadPng(file, error);
        ASSERT_NE(texture, nullptr) << error;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Turns the texture's row into the file's: y = 0 is row 5 of the file, so (0, 0)
                // is pixel 35 and its alpha is byte 143.
                const std::size_t topFirst = static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x;
                ASSERT_EQ(texture->Alpha(x, y), pixels[topFirst * 4 + 3]) << x << "," << y;
            }
        }
        // Must come after the alpha reads and before Pixels. If reading alpha had decoded the
        // colours too, they would still be in memory and the next line would see them instead of
        // zeros.
        std::ofstream(file, std::ios::trunc) << "not a picture any more";
        EXPECT_EQ(PixelsOf(*texture), std::vector<std::uint8_t>(kWidth * kHeight * 4, 0));
    }
}

// Files that are not of the plainest kind, or damaged, give the alpha of the whole decode,
// whatever that makes of them.
TEST_F(TextureTest, AlphaOfAnyOtherFileIsThatOfTheWholeDecode) {
    constexpr int kWidth = 5;
    constexpr int kHeight = 4;
    const std::vector<std::uint8_t> rgba = MixedPixels(kWidth, kHeight, 4);
    // Colour type 6 has four channels, so each of the four rows takes 21 bytes and the whole is
    // 84.
    const std::string rows = FilteredRows(rgba, kWidth, kHeight, 4, {1, 4});
    const std::string rgb = FilteredRows(MixedPixels(kWidth, kHeight, 3), kWidth, kHeight, 3, {2});
    std::string badFilter = rows;
    // Byte 0 is the first row's filter number, and PNG defines 0 to 4 only.
    badFilter[0] = 5;
    struct Row {
        const char* Name;
        std::string Bytes;
    };
    // Chunk computes lengths and checksums after the change, so each file is well formed around
    // its one oddity. The case of a chunk type's first letter tells whether it is critical: ABCD
    // is, tEXt is not. The short case drops the last of the 84 row bytes.
    const Row cases[] = {
        {"colours without alpha", PngFile(kWidth, kHeight, 2, rgb)},
        {"a palette suggested", PngFile(kWidth, kHeight, 6, rows, Chunk("PLTE", "\1\2\3"))},
        {"a transparency chunk", PngFile(kWidth, kHeight, 6, rows, Chunk("tRNS", "\0\1"))},
        {"an unknown critical chunk", PngFile(kWidth, kHeight, 6, rows, Chunk("ABCD", "x"))},
        {"an ancillary chunk", PngFile(kWidth, kHeight, 6, rows, Chunk("tEXt", "a\0b"))},
        {"an unknown filter", PngFile(kWidth, kHeight, 6, badFilter)},
        {"a row short", PngFile(kWidth, kHeight, 6, rows.substr(0, rows.size() - 1))},
        {"bytes beyond the rows", PngFile(kWidth, kHeight, 6, rows + "extra")},
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.Name);
        ExpectAlphaAloneAsOfTheWholeDecode(row.Bytes);
    }
}

// The fuzzer's seeds (the story's own pictures among them) and whatever it found since.
TEST_F(TextureTest, AlphaOfEveryFuzzedPictureIsThatOfTheWholeDecode) {
    const std::filesystem::path source(OSTMERE_SOURCE_DIR);
    int files = 0;
    for (const char* folder : {"fuzz/seeds/Png", "tests/regressions/Png"}) {
        // Either folder may be absent; the count at the end makes sure the test did not pass by
        // checking nothing.
        if (!std::filesystem::is_directory(source / folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(source / folder)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            // The helper asserts that loading succeeds, so a picture put into these folders needs
            // a header that LoadPng accepts.
            ExpectAlphaAloneAsOfTheWholeDecode(
                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

TEST_F(TextureTest, AFileBrokenBeforeItsFirstReadLeavesAClearTextureAndAWarning) {
    const std::string file = WritePicture();
    std::string error;
    auto texture = Engine::Texture::LoadPng(file, error);
    ASSERT_NE(texture, nullptr) << error;
    // The size is already known from the load above, so the texture stays 2 by 1 and its clear
    // pixels are 8 zero bytes.
    std::ofstream(file, std::ios::trunc) << "not a picture any more";
    EXPECT_EQ(PixelsOf(*texture), std::vector<std::uint8_t>(8, 0));
    EXPECT_TRUE(HasLogContaining("cannot decode image " + file)) << file;
}

// A file's size comes from its header; each refusal names the file and what the image library
// found wrong with it.
TEST_F(TextureTest, AFileGivesTheSizeOfItsHeaderOrIsRefusedWithTheReason) {
    std::ifstream in(WritePicture(), std::ios::binary);
    const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Overwrites bytes in place, so all later offsets hold. In the file the width is at 16, the
    // height at 20, the bit depth at 24 and the colour type at 25. The header's checksum is left
    // as it was, so the changed files that load show that reading the size does not depend on it.
    auto changed = [&](std::size_t aAt, std::string aBytes) {
        return std::string(picture).replace(aAt, aBytes.size(), aBytes);
    };
    struct Row {
        const char* Name;
        std::optional<std::string> Bytes; // none: no file
        const char* Reason;               // null: read, with the size below
        int Width = 0;
        int Height = 0;
    };
    // 0x4000 is 16384, the largest side allowed, and 0x4001 is the first one refused. Values with
    // zero bytes are given an explicit length, as they would otherwise end at the first zero. The
    // end chunk is 12 bytes (length, type and checksum, no data), so cutting 12 removes it exactly
    // and cutting 1 merely damages it.
    const Row rows[] = {
        {"plain.png", picture, nullptr, 2, 1},
        {"wide.png", changed(16, std::string("\0\0\x40\x00", 4)), nullptr, 16384, 1},
        {"sixteen-bit.png", changed(24, "\x10"), nullptr, 2, 1},
        {"wider.png", changed(16, std::string("\0\0\x40\x01", 4)),
         "it is 16385 x 1 pixels; a texture has 1 to 16384 on a side"},
        {"huge.png", changed(16, std::string("\0\x01\x86\xA0\0\x01\x86\xA0", 8)),
         "it is 100000 x 100000 pixels; a texture has 1 to 16384 on a side"},
        {"missing.png", std::nullopt, "No such file or directory"},
        {"words.png", "words", "it is not a PNG file"},
        {"portable-graymap.png", "P5\n2 1\n255\n\x10\x20", "it is not a PNG file"},
        {"signature.png", picture.substr(0, 8), "it is cut short: it ends before its end chunk"},
        {"cut.png", picture.substr(0, 20), "it is cut short: it ends before its end chunk"},
        {"no-end.png", picture.substr(0, picture.size() - 12),
         "it is cut short: it ends before its end chunk"},
        {"last-byte-gone.png", picture.substr(0, picture.size() - 1),
         "it is cut short: it ends before its end chunk"},
        {"zero-width.png", changed(16, std::string(4, '\0')),
         "it is 0 x 1 pixels; a texture has 1 to 16384 on a side"},
        {"odd-colour.png", changed(25, "\x05"), "unknown image type"},
        {"odd-depth.png", changed(24, "\x03"), "unknown image type"},
        {"folder.png", std::nullopt, "it is a folder"},
    };
    // Made before the loop, since the row of this name has no bytes to write; the other row
    // without bytes stays a missing file.
    std::filesystem::create_directory(DataFolder() / "folder.png");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string file = (DataFolder() / row.Name).string();
        if (row.Bytes) {
            std::ofstream(file, std::ios::binary) << *row.Bytes;
        }
        std::string error;
        auto texture = Engine::Texture::LoadPng(file, error);
        // Only the header is judged here and no pixels are read, so a changed width loads although
        // the picture data no longer fits it.
        if (!row.Reason) {
            ASSERT_NE(texture, nullptr) << error;
            EXPECT_EQ(texture->Width, row.Width);
            EXPECT_EQ(texture->Height, row.Height);
            continue;
        }
        EXPECT_EQ(texture, nullptr);
        // Compares the whole message, so the wording, the path and the reason are all fixed by
        // this table.
        EXPECT_EQ(error, "cannot read image " + file + ": " + row.Reason);
    }
}

} // namespace
} // namespace Testing
