#include "engine/Texture.h"

#include "engine/ScreenCapture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Testing {
namespace {

const std::vector<std::uint8_t> kRow = {255, 0, 0, 255, 0, 0, 255, 128};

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
    EXPECT_EQ(texture->Pixels(), kRow);
    EXPECT_EQ(texture->GetPixel(1, 0).b, 1.0f);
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
    EXPECT_EQ(texture->Pixels(), std::vector<std::uint8_t>(8, 0));
    EXPECT_TRUE(HasLogContaining("cannot decode image " + file)) << file;
}

// Each refusal names the file and what the image library found wrong with it.
TEST_F(TextureTest, AFileThatIsNoPictureIsRefusedAtLoadWithTheReason) {
    std::ifstream in(WritePicture(), std::ios::binary);
    const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string zeroWidth = picture;
    zeroWidth.replace(16, 4, std::string(4, '\0'));
    struct Row {
        const char* Name;
        std::optional<std::string> Bytes; // none: no file
        const char* Reason;
    };
    const Row rows[] = {
        {"missing.png", std::nullopt, "can't fopen"},
        {"words.png", "words", "unknown image type"},
        {"signature.png", picture.substr(0, 8), "unknown image type"},
        {"cut.png", picture.substr(0, 20), "unknown image type"},
        {"zero-width.png", zeroWidth, "unknown image type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string file = (DataFolder() / row.Name).string();
        if (row.Bytes) {
            std::ofstream(file, std::ios::binary) << *row.Bytes;
        }
        std::string error;
        EXPECT_EQ(Engine::Texture::LoadPng(file, error), nullptr);
        EXPECT_EQ(error, "cannot read image " + file + ": " + row.Reason);
    }
}

} // namespace
} // namespace Testing
