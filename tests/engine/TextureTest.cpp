#include "engine/Texture.h"

#include "engine/ScreenCapture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Testing {
namespace {

const std::vector<std::uint8_t> kRow = {255, 0, 0, 255, 0, 0, 255, 128};

std::vector<std::uint8_t> PixelsOf(const Engine::Texture& aTexture) {
    const std::span<const std::uint8_t> pixels = aTexture.Pixels();
    return {pixels.begin(), pixels.end()};
}

class TextureTest : public EngineTest {
protected:
    std::string WritePicture() {
        const std::string file = (DataFolder() / "picture.png").string();
        EXPECT_TRUE(Engine::ScreenCapture::WritePng(file, 2, 1, kRow));
        return file;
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
    for (const Row row : {Row{0, 0, 255}, Row{1, 0, 128}, Row{-3, 0, 255}, Row{7, 5, 128}}) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(texture->Alpha(row.x, row.y), row.alpha);
        EXPECT_EQ(texture->GetPixel(row.x, row.y).a * 255.0f, static_cast<float>(row.alpha));
    }
    EXPECT_EQ(Engine::Texture("empty", 0, 0).Alpha(0, 0), 0);
}

TEST_F(TextureTest, AFileBrokenBeforeItsFirstReadLeavesAClearTextureAndAWarning) {
    const std::string file = WritePicture();
    std::string error;
    auto texture = Engine::Texture::LoadPng(file, error);
    ASSERT_NE(texture, nullptr) << error;
    std::ofstream(file, std::ios::trunc) << "not a picture any more";
    EXPECT_EQ(PixelsOf(*texture), std::vector<std::uint8_t>(8, 0));
    EXPECT_TRUE(HasLogContaining("cannot decode image " + file)) << file;
}

// A file's size comes from its header; each refusal names the file and what the image library
// found wrong with it.
TEST_F(TextureTest, AFileGivesTheSizeOfItsHeaderOrIsRefusedWithTheReason) {
    std::ifstream in(WritePicture(), std::ios::binary);
    const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    const Row rows[] = {
        {"plain.png", picture, nullptr, 2, 1},
        {"wide.png", changed(16, std::string("\0\0\x40\x00", 4)), nullptr, 16384, 1},
        {"wider.png", changed(16, std::string("\0\0\x40\x01", 4)), nullptr, 16385, 1},
        {"sixteen-bit.png", changed(24, "\x10"), nullptr, 2, 1},
        {"missing.png", std::nullopt, "can't fopen"},
        {"words.png", "words", "unknown image type"},
        {"signature.png", picture.substr(0, 8), "unknown image type"},
        {"cut.png", picture.substr(0, 20), "unknown image type"},
        {"zero-width.png", changed(16, std::string(4, '\0')), "unknown image type"},
        {"odd-colour.png", changed(25, "\x05"), "unknown image type"},
        {"odd-depth.png", changed(24, "\x03"), "unknown image type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string file = (DataFolder() / row.Name).string();
        if (row.Bytes) {
            std::ofstream(file, std::ios::binary) << *row.Bytes;
        }
        std::string error;
        auto texture = Engine::Texture::LoadPng(file, error);
        if (!row.Reason) {
            ASSERT_NE(texture, nullptr) << error;
            EXPECT_EQ(texture->Width, row.Width);
            EXPECT_EQ(texture->Height, row.Height);
            continue;
        }
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(error, "cannot read image " + file + ": " + row.Reason);
    }
}

} // namespace
} // namespace Testing
