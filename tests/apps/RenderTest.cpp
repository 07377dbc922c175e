#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kBinary = OSTMERE_BINARY;

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgb;
    double Brightness() const {
        double sum = 0.0;
        for (unsigned char value : Rgb) {
            sum += value;
        }
        return Rgb.empty() ? 0.0 : sum / static_cast<double>(Rgb.size()) / 255.0;
    }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostmere-render-XXXXXX").string();
        _folder = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    // Runs `ostmere render ARGS --out FILE` and answers its exit code.
    int Render(const std::string& aName, const std::string& aArguments) {
        std::string command = kBinary + " render " + aArguments + " --data-dir " +
                              (_folder / "data").string() + " --out " + File(aName) + " > " +
                              (_folder / "out.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string File(const std::string& aName) const {
        return (_folder / (aName + ".png")).string();
    }
    Picture Read(const std::string& aName) const {
        Picture picture;
        int channels = 0;
        unsigned char* data =
            stbi_load(File(aName).c_str(), &picture.Width, &picture.Height, &channels, 3);
        if (data) {
            picture.Rgb.assign(data, data + picture.Width * picture.Height * 3);
            stbi_image_free(data);
        }
        return picture;
    }

    std::filesystem::path _folder;
};

TEST_F(RenderTest, TheLitRoomIsBrighterThanTheDarkOneAtTheSizeAsked) {
    // The light is on in the living room 40 s in and off on the way to the kitchen at 270 s.
    ASSERT_EQ(Render("lit", "--at 40 --yaw 0 --pitch 0 --size 160x90"), 0);
    ASSERT_EQ(Render("dark", "--at 270 --yaw 0 --pitch 0 --size 160x90"), 0);
    Picture lit = Read("lit");
    Picture dark = Read("dark");
    ASSERT_EQ(lit.Width, 160);
    ASSERT_EQ(lit.Height, 90);
    EXPECT_GT(lit.Brightness(), dark.Brightness() + 0.05);
}

TEST_F(RenderTest, AStereoFrameShowsTheSameRoomInBothEyes) {
    ASSERT_EQ(Render("stereo", "--at 40 --yaw 0 --pitch 0 --size 160x90 --stereo"), 0);
    Picture stereo = Read("stereo");
    ASSERT_EQ(stereo.Width, 160);
    double left = 0.0;
    double right = 0.0;
    for (int y = 0; y < stereo.Height; ++y) {
        for (int x = 0; x < stereo.Width; ++x) {
            const auto at = static_cast<std::size_t>((y * stereo.Width + x) * 3);
            (x < stereo.Width / 2 ? left : right) += stereo.Rgb[at] + stereo.Rgb[at + 1];
        }
    }
    EXPECT_GT(left, 0.0);
    EXPECT_NEAR(left / right, 1.0, 0.1);
}

TEST_F(RenderTest, RendersAreTheSameOnEveryRunAndBadOptionsExitTwo) {
    ASSERT_EQ(Render("first", "--at 10 --size 64x36"), 0);
    ASSERT_EQ(Render("second", "--at 10 --size 64x36"), 0);
    EXPECT_EQ(Read("first").Rgb, Read("second").Rgb);
    EXPECT_EQ(Render("bad", "--at 10 --size 64"), 2);
    EXPECT_EQ(Render("bad", "--at -1"), 2);
    EXPECT_EQ(Render("bad", "--at 1 --viewer /nonexistent.json"), 2);
}

} // namespace
