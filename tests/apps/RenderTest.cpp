#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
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
    // The share of the pixels in aBox for which aTest(this picture's, aOther's) holds; every
    // pixel counts as accepted when the sizes differ.
    template <typename Test>
    double ShareAgainst(const Picture& aOther, const Box& aBox, Test aTest) const {
        int accepted = 0;
        int all = 0;
        const bool sameSize = aOther.Width == Width && aOther.Height == Height;
        for (int y = aBox.Top; y < aBox.Bottom && y < Height; ++y) {
            for (int x = aBox.Left; x < aBox.Right && x < Width; ++x) {
                accepted += !sameSize || aTest(At(x, y), aOther.At(x, y)) ? 1 : 0;
                ++all;
            }
        }
        return all == 0 ? 0.0 : static_cast<double>(accepted) / all;
    }
    double ShareDiffering(const Picture& aOther, const Box& aBox) const {
        return ShareAgainst(aOther, aBox, [](const Pixel& a, const Pixel& b) {
            return a.R != b.R || a.G != b.G || a.B != b.B;
        });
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
        // Both output streams go to out.txt, which the next render in the same test overwrites.
        std::string command = kBinary + " render " + aArguments + " --data-dir " +
                              (_folder / "data").string() + " --out " + File(aName) + " > " +
                              (_folder / "out.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        // A child that did not exit normally gives -1, which no exit code (0 to 255) can be
        // mistaken for.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string File(const std::string& aName) const {
        return (_folder / (aName + ".png")).string();
    }
    Picture Read(const std::string& aName) const {
        Picture picture;
        int channels = 0;
        // The last argument makes stb_image deliver three channels whatever the file holds;
        // channels receives the file's own count and is not needed further.
        unsigned char* data =
            stbi_load(File(aName).c_str(), &picture.Width, &picture.Height, &channels, 3);
        if (data) {
            picture.Rgb.assign(data, data + picture.Width * picture.Height * 3);
            // The buffer belongs to stb_image, so it is released once its bytes are copied.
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
    // The margin of 0.05 is about 13 of the 255 levels, averaged over the whole picture.
    EXPECT_GT(lit.Brightness(), dark.Brightness() + 0.05);
}

TEST_F(RenderTest, CaptionsShowBelowTheCentreOfBothEyesWhileWordsSoundOnly) {
    struct Case {
        const char* Name;
        const char* At; // story seconds
        bool Spoken;
    };
    // The first narration speaks from 27.7 s to 29.2 s.
    const Case kCases[] = {{"spoken", "28.5", true}, {"silent", "20", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string at = std::string("--at ") + c.At + " --size 320x180 --stereo";
        ASSERT_EQ(Render("plain", at), 0);
        ASSERT_EQ(Render("captioned", at + " --captions"), 0);
        const Picture plain = Read("plain");
        const Picture captioned = Read("captioned");
        ASSERT_EQ(plain.Rgb.size(), captioned.Rgb.size());
        // Rows of each eye that differ, top half and bottom half.
        int upper[2] = {0, 0};
        int lower[2] = {0, 0};
        for (int y = 0; y < plain.Height; ++y) {
            for (int x = 0; x < plain.Width; ++x) {
                const Pixel a = plain.At(x, y);
                const Pixel b = captioned.At(x, y);
                if (a.R != b.R || a.G != b.G || a.B != b.B) {
                    const int eye = x < plain.Width / 2 ? 0 : 1;
                    ++(y < plain.Height / 2 ? upper[eye] : lower[eye]);
                }
            }
        }
        for (int eye = 0; eye < 2; ++eye) {
            EXPECT_EQ(upper[eye], 0);
            if (c.Spoken) {
                EXPECT_GT(lower[eye], plain.Width * plain.Height / 200);
            } else {
                EXPECT_EQ(lower[eye], 0);
            }
        }
    }
}

TEST_F(RenderTest, AStereoFrameShowsTheSameRoomInBothEyes) {
    ASSERT_EQ(Render("stereo", "--at 40 --yaw 0 --pitch 0 --size 160x90 --stereo"), 0);
    Picture stereo = Read("stereo");
    ASSERT_EQ(stereo.Width, 160);
    double left = 0.0;
    double right = 0.0;
    for (int y = 0; y < stereo.Height; ++y) {
        for (int x = 0; x < stereo.Width; ++x) {
            // The left half (x below 80) adds to one eye's sum and the right half to the other's,
            // using the red and green channels.
            const auto at = static_cast<std::size_t>((y * stereo.Width + x) * 3);
            (x < stereo.Width / 2 ? left : right) += stereo.Rgb[at] + stereo.Rgb[at + 1];
        }
    }
    EXPECT_GT(left, 0.0);
    // Compares the totals of the halves, not their pixels, so the two views may differ in detail
    // as long as the sums agree within about 10 percent.
    EXPECT_NEAR(left / right, 1.0, 0.1);
}

TEST_F(RenderTest, RendersAreTheSameOnEveryRunAndBadOptionsExitTwo) {
    ASSERT_EQ(Render("first", "--at 10 --size 64x36"), 0);
    ASSERT_EQ(Render("second", "--at 10 --size 64x36"), 0);
    // Compares decoded pixels rather than the files' bytes.
    EXPECT_EQ(Read("first").Rgb, Read("second").Rgb);
    // In turn: a size without a height, a negative time and a viewer script that does not exist.
    EXPECT_EQ(Render("bad", "--at 10 --size 64"), 2);
    EXPECT_EQ(Render("bad", "--at -1"), 2);
    EXPECT_EQ(Render("bad", "--at 1 --viewer /nonexistent.json"), 2);
}

// Something the scene puts in view at a time: absent from the frame before, present after,
// in the same head direction. Frames are 160x90, the direction at the centre.
struct Sighting {
    const char* What;
    // Before and After hold command-line arguments without the size, which the test appends.
    std::string Before;
    std::string After;
    Box Where;
    std::function<bool(const Pixel&)> Looks;
};

bool Black(const Pixel& aPixel) {
    // When the brightest channel is below 24, the other two are as well.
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
        EXPECT_GT(Read("after").Share(sighting.Where, sighting.Looks), 0.05);
    }
}

TEST_F(RenderTest, TheDwellRingShowsOverTheButtonBeingLookedAt) {
    // Mid-dwell on the TV, the daughter, the cell door and the start button: the same frame
    // with the ring's renderer off must differ round the centre, mono and in both eyes.
    const char* const kWithoutRing = " --set Camera/ProgressBar:MeshRenderer.Enabled=false";
    const Box ring{308, 168, 332, 192};
    for (const char* at : {"28.8", "293.5", "450.8", "509.3"}) {
        SCOPED_TRACE(at);
        const std::string arguments = std::string("--at ") + at + " --size 640x360";
        ASSERT_EQ(Render("ring", arguments), 0);
        ASSERT_EQ(Render("plain", arguments + kWithoutRing), 0);
        EXPECT_GT(Read("ring").ShareDiffering(Read("plain"), ring), 0.05);
    }
    // In stereo, with and without the lens pass, round each eye's lens centre (the default v2
    // viewer on a 6.1-inch screen of 1280 x 720: 336.7 pixels in from the outer edges and 303.3
    // up from the bottom), shifted 7.9 pixels towards the nose for the ring's 1.49 m.
    for (const char* lens : {"", " --no-lens"}) {
        SCOPED_TRACE(lens);
        const std::string arguments = std::string("--at 28.8 --size 1280x720 --stereo") + lens;
        ASSERT_EQ(Render("ring", arguments), 0);
        ASSERT_EQ(Render("plain", arguments + kWithoutRing), 0);
        for (const Box& eye : {Box{333, 405, 357, 429}, Box{923, 405, 947, 429}}) {
            EXPECT_GT(Read("ring").ShareDiffering(Read("plain"), eye), 0.05);
        }
    }
}

TEST_F(RenderTest, TheClockRacesVisiblyInTheDark) {
    // The time races from about 262.9 s with the light off: half a second apart the hands,
    // light on the inverted face, stand elsewhere.
    ASSERT_EQ(Render("first", "--at 265 --yaw 0 --pitch -8 --size 640x360"), 0);
    ASSERT_EQ(Render("later", "--at 265.5 --yaw 0 --pitch -8 --size 640x360"), 0);
    const Box clock{260, 120, 380, 240};
    const auto light = [](const Pixel& p) { return std::min({p.R, p.G, p.B}) > 180; };
    Picture first = Read("first");
    EXPECT_LT(first.Brightness(), 0.4) << "the light is off";
    EXPECT_GT(
        first.ShareAgainst(Read("later"), clock,
                           [&](const Pixel& a, const Pixel& b) { return light(a) != light(b); }),
        0.004);
}

TEST_F(RenderTest, TheCellDoorIsSeenClosingAndOpening) {
    // The door shuts from about 379.2 s and opens from about 451.4 s, each over 1.5 s, the
    // light on throughout both.
    const Box door{40, 20, 100, 90};
    for (const auto& [start, end] : {std::pair{"379.3", "380.6"}, std::pair{"451.4", "452.8"}}) {
        SCOPED_TRACE(start);
        ASSERT_EQ(
            Render("start", std::string("--at ") + start + " --yaw 5 --pitch 0 --size 160x90"), 0);
        ASSERT_EQ(Render("end", std::string("--at ") + end + " --yaw 5 --pitch 0 --size 160x90"),
                  0);
        Picture first = Read("start");
        Picture last = Read("end");
        EXPECT_NEAR(first.Brightness(), last.Brightness(), 0.1) << "the light stays as it is";
        EXPECT_GT(first.ShareDiffering(last, door), 0.15);
    }
}

TEST_F(RenderTest, ThePhoneStaysInTheLivingRoom) {
    // The same frames of the kitchen and the cell with every part of the phone switched off.
    const std::string withoutPhone =
        " --set LivingRoom/PhoneTable/PhoneRoot/PhonePicture:SpriteRenderer.Enabled=false"
        " --set LivingRoom/PhoneTable/PhoneRoot/StartScreen:SpriteRenderer.Enabled=false"
        " --set LivingRoom/PhoneTable/PhoneRoot/ThumbPivot/Thumb:SpriteRenderer.Enabled=false"
        " --set LivingRoom/PhoneTable/PhoneRoot/Screen:Canvas.Enabled=false";
    for (const char* at : {"300", "400"}) {
        SCOPED_TRACE(at);
        const std::string frame = std::string("--at ") + at + " --yaw -40 --pitch 26 --size 160x90";
        ASSERT_EQ(Render("scene", frame), 0);
        ASSERT_EQ(Render("bare", frame + withoutPhone), 0);
        EXPECT_EQ(Read("scene").ShareDiffering(Read("bare"), {0, 0, 160, 90}), 0.0);
    }
}

TEST_F(RenderTest, APageShowsOnlyOnThePhonesScreenAtAWideFieldOfView) {
    // At 148 s the phone is in the hand and its page, twice the screen's height, scrolls. With a
    // field of view of 120 degrees the screen spans about x 301-339, y 173-240 of 640x360:
    // switching the pages off changes nothing outside it.
    const std::string frame = "--at 148 --size 640x360 --set Camera:Camera.FieldOfView=120";
    const std::string withoutPages =
        " --set LivingRoom/PhoneTable/PhoneRoot/Screen/IndexPage:Image.Enabled=false"
        " --set LivingRoom/PhoneTable/PhoneRoot/Screen/BoatPage:Image.Enabled=false";
    ASSERT_EQ(Render("page", frame), 0);
    ASSERT_EQ(Render("bare", frame + withoutPages), 0);
    Picture page = Read("page");
    Picture bare = Read("bare");
    EXPECT_GT(page.ShareDiffering(bare, {303, 176, 337, 237}), 0.3) << "the page shows";
    for (const Box& outside : {Box{0, 0, 640, 170}, Box{0, 244, 640, 360}, Box{0, 170, 298, 244},
                               Box{342, 170, 640, 244}}) {
        EXPECT_EQ(page.ShareDiffering(bare, outside), 0.0);
    }
}

TEST_F(RenderTest, ThePhoneStandsOnThePaintedTable) {
    // Lit, before it is picked up: straight below the phone's dark body, past its rim, the
    // painted table begins, with no wall between.
    ASSERT_EQ(Render("table", "--at 100 --yaw -40 --pitch 10 --size 640x360"), 0);
    Picture table = Read("table");
    const auto near = [](const Pixel& p, const Pixel& q) {
        return std::abs(p.R - q.R) < 12 && std::abs(p.G - q.G) < 12 && std::abs(p.B - q.B) < 12;
    };
    const Pixel tableColour{150, 110, 75};
    const Pixel wallColour{196, 170, 130};
    int phoneBottom = -1;
    for (int y = 0; y < table.Height; ++y) {
        phoneBottom = std::max({table.At(320, y).R, table.At(320, y).G, table.At(320, y).B}) < 40
                          ? y
                          : phoneBottom;
    }
    ASSERT_GT(phoneBottom, 0) << "no phone in the middle";
    int tableRow = phoneBottom + 1;
    while (tableRow < table.Height && !near(table.At(320, tableRow), tableColour)) {
        EXPECT_FALSE(near(table.At(320, tableRow), wallColour)) << "wall below the phone";
        ++tableRow;
    }
    EXPECT_LE(tableRow - phoneBottom, 8);
}

TEST_F(RenderTest, TheKitchensDistortionVoidGrowsAndShrinks) {
    // Shown from about 293.9 s, it stretches to twice its starting height by 303.9 s and
    // contracts to a tenth by 313.9 s.
    const Box wall{120, 55, 200, 180};
    std::vector<double> dark;
    for (const char* at : {"296", "304", "314"}) {
        ASSERT_EQ(Render("void", std::string("--at ") + at + " --yaw 100 --size 320x180"), 0);
        dark.push_back(Read("void").Share(wall, [](const Pixel& p) {
            return std::max({p.R, p.G, p.B}) < 90;
        }));
    }
    EXPECT_GT(dark[0], 0.05) << "shown at 296 s";
    EXPECT_GT(dark[1], dark[0] * 1.4) << "grown by 304 s";
    EXPECT_LT(dark[2], dark[1] / 4) << "contracted by 314 s";
}

TEST_F(RenderTest, AVoidOpensAsARoundHoleNotASquare) {
    // The void behind the daughter's photo, well open at 275 s, fills a square quad of about
    // 83 pixels round the photo: dark beside the photo, clear in the quad's corners.
    ASSERT_EQ(Render("void", "--at 275 --yaw 75 --pitch -5 --size 320x180"), 0);
    Picture frame = Read("void");
    const auto dark = [](const Pixel& p) { return std::max({p.R, p.G, p.B}) < 24; };
    for (const Box& beside : {Box{136, 86, 144, 94}, Box{178, 86, 186, 94}}) {
        EXPECT_GT(frame.Share(beside, dark), 0.5);
    }
    for (const Box& corner : {Box{122, 52, 130, 60}, Box{190, 52, 198, 60}, Box{122, 120, 130, 128},
                              Box{190, 120, 198, 128}}) {
        EXPECT_LT(frame.Share(corner, dark), 0.05);
    }
}

// The mean position of the pixels in aBox that aTest accepts; (-1, -1) for none.
template <typename Test>
std::pair<double, double> Centroid(const Picture& aPicture, const Box& aBox, Test aTest) {
    double x = 0.0;
    double y = 0.0;
    int count = 0;
    for (int row = aBox.Top; row < aBox.Bottom; ++row) {
        for (int column = aBox.Left; column < aBox.Right; ++column) {
            if (aTest(aPicture.At(column, row))) {
                x += column;
                y += row;
                ++count;
            }
        }
    }
    return count ? std::pair{x / count, y / count} : std::pair{-1.0, -1.0};
}

TEST_F(RenderTest, InStereoTheClocksDisparityMatchesItsDepth) {
    // A v2 viewer (lenses 64 mm apart, 39 mm from the screen) on a 6.1-inch screen of
    // 1200 x 540 pixels, each eye drawn straight into its half: a pixel is 117.7 micrometres,
    // the lenses' centres 328 pixels in from the outer edges. The clock hangs on the wall
    // 2.75 m straight ahead, so the two eyes see it 331.5 * 0.064 / 2.75 = 7.7 pixels apart
    // beyond the lenses' own distance.
    ASSERT_EQ(Render("stereo", "--at 40 --yaw 0 --pitch 0 --stereo --no-lens --viewer-profile v2 "
                               "--screen-inches 6.1 --size 1200x540"),
              0);
    Picture stereo = Read("stereo");
    const double metresPerPixel = 6.1 * 0.0254 / std::hypot(1200.0, 540.0);
    const double lens = 600.0 - 0.032 / metresPerPixel;
    const double focal = 0.039 / metresPerPixel;
    const double expected = focal * 0.064 / 2.75;
    const auto face = [](const Pixel& p) {
        return std::abs(p.R - 230) < 10 && std::abs(p.G - 230) < 10 && std::abs(p.B - 220) < 10;
    };
    const auto left = Centroid(stereo, {200, 0, 600, 300}, face);
    const auto right = Centroid(stereo, {800, 0, 1200, 300}, face);
    ASSERT_GE(left.first, 0.0);
    ASSERT_GE(right.first, 0.0);
    EXPECT_NEAR((left.first - lens) - (right.first - (1200.0 - lens)), expected, 1.0);
    EXPECT_NEAR(left.second, right.second, 0.5) << "no vertical disparity";
    EXPECT_EQ(Render("bad", "--at 1 --stereo --viewer-profile v3"), 2);
    EXPECT_EQ(Render("bad", "--at 1 --stereo --screen-inches 40"), 2);
}

TEST_F(RenderTest, AnOverlayHotspotIsTintedWhileGazed) {
    // The stars' overlay sits at yaw 20, 50 degrees up, seen through the living room's skylight.
    {
        // The inner block closes the stream, so the script is complete on disk before the program
        // reads it.
        std::ofstream script(_folder / "stars.json");
        script << R"([{"at": 0.5, "look": {"yaw": 20, "pitch": -50}}])";
    }
    // Looks in the same direction as the script does, but with the viewer set to none, so the two
    // pictures differ by the gaze and not by the view.
    ASSERT_EQ(Render("unseen", "--at 3 --viewer none --yaw 20 --pitch -50 --size 160x90"), 0);
    ASSERT_EQ(
        Render("gazed", "--at 3 --viewer " + (_folder / "stars.json").string() + " --size 160x90"),
        0);
    // Only 9 by 9 pixels, so the checks ask whether a colour occurs at all rather than for a large
    // share.
    const Box star{76, 41, 85, 50};
    // Yellow needs green above 180 and orange needs it below 130, so no pixel counts as both.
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
    const Box upper{77, 38, 83, 43};
    const Box lower{77, 46, 83, 52};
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
        // Accepts a difference of up to 7 levels per channel; for the first room red may lie
        // between 189 and 203.
        const auto likeTheWall = [&](const Pixel& p) {
            return std::abs(p.R - wall.R) < 8 && std::abs(p.G - wall.G) < 8 &&
                   std::abs(p.B - wall.B) < 8;
        };
        // Measured over the whole frame: more than 2160 of its 14400 pixels must have the wall's
        // colour.
        EXPECT_GT(Read("room").Share({0, 0, 160, 90}, likeTheWall), 0.15);
    }
}

} // namespace
