#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kBinary = OSTMERE_BINARY;

struct Pixel {
    int R = 0;
    int G = 0;
    int B = 0;
};

// A part of a picture in pixels, right and bottom edges excluded.
struct Box {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgb;
    Pixel At(int aX, int aY) const {
        const auto at = static_cast<std::size_t>((aY * Width + aX) * 3);
        return {Rgb[at], Rgb[at + 1], Rgb[at + 2]};
    }
    // The share of the pixels in aBox that aTest accepts; 0 when the picture is missing.
    template <typename Test> double Share(const Box& aBox, Test aTest) const {
        int accepted = 0;
        int all = 0;
        for (int y = aBox.Top; y < aBox.Bottom && y < Height; ++y) {
            for (int x = aBox.Left; x < aBox.Right && x < Width; ++x) {
                accepted += aTest(At(x, y)) ? 1 : 0;
                ++all;
            }
        }
        return all == 0 ? 0.0 : static_cast<double>(accepted) / all;
    }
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

    Testing::TempFolder _temp;
    const std::filesystem::path _folder{_temp.Path()};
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

// Something the scene puts in view at a time: absent from the frame before, present after,
// in the same head direction. Frames are 160x90, the direction at the centre.
struct Sighting {
    const char* What;
    std::string Before;
    std::string After;
    Box Where;
    std::function<bool(const Pixel&)> Looks;
};

bool Black(const Pixel& aPixel) {
    return std::max({aPixel.R, aPixel.G, aPixel.B}) < 24;
}

TEST_F(RenderTest, EffectsAndTheTvShowWhereTheScenePutsThem) {
    const Box aroundTheCentre{40, 22, 120, 68};
    const Box tvScreen{72, 36, 88, 52};
    const std::vector<Sighting> sightings{
        {"a void behind the daughter's photo (starts at 264.85 s)", "--at 264 --yaw 75 --pitch -5",
         "--at 270 --yaw 75 --pitch -5", aroundTheCentre, Black},
        {"the drifting void behind the sofa (from 50.5 s)", "--at 45 --yaw 180 --pitch 5",
         "--at 62 --yaw 180 --pitch 5", aroundTheCentre,
         [](const Pixel& p) {
             return std::max({p.R, p.G, p.B}) < 90;
         }},
        {"the distortion void of the living room (from 183 s)",
         "--at 180 --yaw -110",
         "--at 200 --yaw -110",
         {56, 22, 104, 68},
         [](const Pixel& p) {
             return std::max({p.R, p.G, p.B}) < 60;
         }},
        {"the child's paint over the TV (from 53.5 s)", "--at 50 --yaw 40", "--at 58 --yaw 40",
         tvScreen,
         [](const Pixel& p) {
             return p.R > 230 && p.G > 160 && p.G < 200 && p.B > 140 && p.B < 180;
         }},
        {"the ticker under the TV (from 34.5 s)",
         "--at 33 --yaw 40",
         "--at 36 --yaw 40",
         {60, 50, 100, 58},
         [](const Pixel& p) { return p.R > 60 && p.R > 2 * p.G && p.R > 2 * p.B; }},
        {"the TV's first news item (from 31.5 s)", "--at 30 --yaw 40", "--at 40 --yaw 40", tvScreen,
         [](const Pixel& p) { return p.B > p.R + 80; }},
    };
    for (const Sighting& sighting : sightings) {
        SCOPED_TRACE(sighting.What);
        ASSERT_EQ(Render("before", sighting.Before + " --size 160x90"), 0);
        ASSERT_EQ(Render("after", sighting.After + " --size 160x90"), 0);
        EXPECT_LT(Read("before").Share(sighting.Where, sighting.Looks), 0.02);
        EXPECT_GT(Read("after").Share(sighting.Where, sighting.Looks), 0.1);
    }
}

TEST_F(RenderTest, AnOverlayHotspotIsTintedWhileGazed) {
    // The stars' overlay sits at yaw 20, 50 degrees up, seen through the living room's skylight.
    {
        std::ofstream script(_folder / "stars.json");
        script << R"([{"at": 0.5, "look": {"yaw": 20, "pitch": -50}}])";
    }
    ASSERT_EQ(Render("unseen", "--at 3 --viewer none --yaw 20 --pitch -50 --size 160x90"), 0);
    ASSERT_EQ(
        Render("gazed", "--at 3 --viewer " + (_folder / "stars.json").string() + " --size 160x90"),
        0);
    const Box star{76, 41, 85, 50};
    const auto yellow = [](const Pixel& p) { return p.R > 200 && p.G > 180 && p.B < 120; };
    const auto orange = [](const Pixel& p) { return p.R > 200 && p.G < 130 && p.B < 60; };
    EXPECT_GT(Read("unseen").Share(star, yellow), 0.0);
    EXPECT_EQ(Read("unseen").Share(star, orange), 0.0);
    EXPECT_GT(Read("gazed").Share(star, orange), 0.0);
    EXPECT_EQ(Read("gazed").Share(star, yellow), 0.0);
}

TEST_F(RenderTest, TheDwellRingShowsWhileAButtonHoldsTheGazeAndFadesOnceItLeaves) {
    // Just after the clock's selection at 6.17 s the gaze still rests on it and the ring is
    // full; at 60 s, looking away from every button, it has faded: the frame is the one drawn
    // without the bar.
    struct Row {
        const char* What;
        std::string At;
        bool Ring;
    };
    const Row rows[] = {{"on the clock just after its selection", "--at 6.2", true},
                        {"looking away from every button", "--at 60 --yaw 90 --pitch 0", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        ASSERT_EQ(Render("with", row.At + " --size 320x180"), 0);
        ASSERT_EQ(Render("without", row.At + " --set Camera/ProgressBar:MeshRenderer.Enabled=false"
                                             " --size 320x180"),
                  0);
        EXPECT_EQ(Read("with").Rgb != Read("without").Rgb, row.Ring);
    }
}

TEST_F(RenderTest, AWipeHalfWayShowsTheLowerHalfOnly) {
    // The woman behind the kitchen window wipes in from the bottom over 1 s from 279.85 s.
    ASSERT_EQ(Render("half", "--at 280.35 --yaw 65 --pitch -3 --size 160x90"), 0);
    ASSERT_EQ(Render("whole", "--at 282 --yaw 65 --pitch -3 --size 160x90"), 0);
    const Box upper{77, 38, 84, 43};
    const Box lower{77, 46, 84, 52};
    const auto shown = [](const Pixel& p) { return !Black(p); };
    Picture half = Read("half");
    Picture whole = Read("whole");
    EXPECT_GT(half.Share(lower, shown), 0.9);
    EXPECT_LT(half.Share(upper, shown), 0.1);
    EXPECT_GT(whole.Share(upper, shown), 0.9);
}

TEST_F(RenderTest, EachRoomShowsItsOwnPanorama) {
    // Straight ahead at eye height: the living room's wall, the kitchen's tiles, the hallway,
    // the cell's blocks, as the rooms' pictures draw them.
    const std::vector<std::pair<const char*, Pixel>> rooms{{"--at 40 --yaw -10", {196, 170, 130}},
                                                           {"--at 300 --yaw -150", {215, 225, 220}},
                                                           {"--at 277 --yaw 20", {45, 40, 60}},
                                                           {"--at 400 --yaw 150", {175, 175, 170}}};
    for (const auto& [arguments, wall] : rooms) {
        SCOPED_TRACE(arguments);
        ASSERT_EQ(Render("room", std::string(arguments) + " --size 160x90"), 0);
        const auto likeTheWall = [&](const Pixel& p) {
            return std::abs(p.R - wall.R) < 8 && std::abs(p.G - wall.G) < 8 &&
                   std::abs(p.B - wall.B) < 8;
        };
        EXPECT_GT(Read("room").Share({0, 0, 160, 90}, likeTheWall), 0.15);
    }
}

} // namespace
