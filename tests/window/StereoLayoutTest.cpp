/*
 * Checks the lens arithmetic of the stereo view and the reading of viewer profiles from JSON. The
 * layout tests pass a profile and a screen size to StereoLayout::Make, then work out the expected
 * pixels and tangents again from metres per pixel. Frustum sides are tangents, that is, distance
 * on the screen divided by the distance to the lens. The file tests write small profiles into a
 * temporary folder and look for the place and reason in the error text.
 */
#include "window/StereoLayout.h"
#include "window/ViewerProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Desktop::StereoLayout;
using Desktop::ViewerProfile;

TEST(ViewerProfileTest, TheTwoCardboardViewersCarryTheirPublishedValues) {
    struct Row {
        const ViewerProfile& Profile;
        float Lenses, ScreenToLens, TrayToLens, K1, K2, FieldOfView;
    };
    const Row rows[] = {{ViewerProfile::CardboardV1(), 0.060f, 0.042f, 0.035f, 0.441f, 0.156f, 40},
                        {ViewerProfile::CardboardV2(), 0.064f, 0.039f, 0.035f, 0.34f, 0.55f, 60}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Profile.Name);
        EXPECT_FLOAT_EQ(row.Profile.InterLensDistance, row.Lenses);
        EXPECT_FLOAT_EQ(row.Profile.ScreenToLensDistance, row.ScreenToLens);
        EXPECT_FLOAT_EQ(row.Profile.TrayToLensDistance, row.TrayToLens);
        EXPECT_FLOAT_EQ(row.Profile.K1, row.K1);
        EXPECT_FLOAT_EQ(row.Profile.K2, row.K2);
        for (float angle : row.Profile.FieldOfView) {
            EXPECT_FLOAT_EQ(angle, row.FieldOfView);
        }
        // r (1 + k1 r^2 + k2 r^4), odd in r.
        const float r = 0.5f;
        EXPECT_NEAR(row.Profile.Distort(r), r * (1 + row.K1 * r * r + row.K2 * r * r * r * r),
                    1e-6f);
        // An odd function bends both sides of the lens alike: the sign of r survives, and the
        // centre stays put.
        EXPECT_FLOAT_EQ(row.Profile.Distort(-r), -row.Profile.Distort(r));
        EXPECT_FLOAT_EQ(row.Profile.Distort(0.0f), 0.0f);
    }
    // Worked by hand, apart from the formula above: 0.5 * (1 + 0.34 * 0.25 + 0.55 * 0.0625) =
    // 0.5597 for v2, and 0.5 * (1 + 0.441 * 0.25 + 0.156 * 0.0625) = 0.56 for v1.
    EXPECT_NEAR(ViewerProfile::CardboardV2().Distort(0.5f), 0.5597f, 1e-4f);
    EXPECT_NEAR(ViewerProfile::CardboardV1().Distort(0.5f), 0.5600f, 1e-4f);
}

TEST(StereoLayoutTest, EachEyeIsCentredOnItsLensForTheScreensSize) {
    // A 6.1-inch 2400 x 1080 phone in a v2 viewer: 58.87 micrometres a pixel; the lenses 32 mm
    // either side of the middle and 32 mm above the screen's bottom edge.
    const StereoLayout layout =
        StereoLayout::Make(ViewerProfile::CardboardV2(), 6.1f, 2400, 1080, true);
    // The diagonal in metres over the diagonal in pixels: 0.15494 / 2631.8 = 0.00005887.
    const float metresPerPixel = 6.1f * 0.0254f / std::hypot(2400.0f, 1080.0f);
    EXPECT_NEAR(layout.MetresPerPixel, metresPerPixel, 1e-9f);
    const float lensFromMiddle = 0.032f / metresPerPixel; // 543.6 pixels
    const auto& [left, right] = layout.Eyes;
    EXPECT_EQ(left.Viewport, glm::ivec4(0, 0, 1200, 1080));
    EXPECT_EQ(right.Viewport, glm::ivec4(1200, 0, 1200, 1080));
    // Lens centres count from the left edge of their own viewport, not of the screen: 1200 - 543.6
    // = 656.4 for the left eye, 543.6 for the right.
    EXPECT_NEAR(left.LensCentre.x, 1200.0f - lensFromMiddle, 0.01f);
    EXPECT_NEAR(right.LensCentre.x, lensFromMiddle, 0.01f);
    // Measured from the screen's bottom edge: 3 mm less than the 35 mm the profile gives from the
    // tray.
    EXPECT_NEAR(left.LensCentre.y, 0.032f / metresPerPixel, 0.01f);
    EXPECT_FLOAT_EQ(left.EyeOffset, -0.032f);
    EXPECT_FLOAT_EQ(right.EyeOffset, 0.032f);
    // The left eye's outer side reaches 656 px = 38.6 mm = tangent 0.99 from its lens, which the
    // lens shows beyond its 60 degrees; its inner side 543.6 px, tangent 0.82, shows at 1.21.
    const float tan60 = std::tan(glm::radians(60.0f));
    // Here the field of view is the limit: tangent 0.99 at the screen's edge distorts to about
    // 1.85, more than tan 60 = 1.73, so the smaller value holds.
    EXPECT_NEAR(left.Frustum[0], -tan60, 1e-5f);
    const float inner = 543.6f * metresPerPixel / 0.039f;
    // Here the screen's edge is the limit, as 1.21 is below 1.73. The tolerance is wider because
    // 543.6 is a rounded pixel count.
    EXPECT_NEAR(left.Frustum[1], inner * (1 + 0.34f * inner * inner + 0.55f * std::pow(inner, 4)),
                1e-3f);
    // The right eye's left side faces the nose, so it is the left eye's right side with the sign
    // turned.
    EXPECT_NEAR(right.Frustum[0], -left.Frustum[1], 1e-5f) << "mirrored";
    EXPECT_NEAR(right.Frustum[1], -left.Frustum[0], 1e-5f);
    // A pixel at the lens's centre lies on its axis.
    EXPECT_NEAR(glm::length(layout.ScreenTangent(right, glm::vec2(1200, 0) + right.LensCentre)),
                0.0f, 1e-6f);
}

TEST(StereoLayoutTest, WithoutTheLensEachEyeSeesItsHalfAsItLies) {
    const StereoLayout layout =
        StereoLayout::Make(ViewerProfile::CardboardV1(), 6.7f, 2400, 1080, false);
    const auto& eye = layout.Eyes[0];
    // ScreenTangent takes pixels of the whole screen. The left eye's half starts at 0, so its
    // corners are (0, 0) and (1200, 1080). The checks below also fix the order of Frustum: left,
    // right, bottom, top.
    const glm::vec2 lowerLeft = layout.ScreenTangent(eye, {0.0f, 0.0f});
    const glm::vec2 upperRight = layout.ScreenTangent(eye, {1200.0f, 1080.0f});
    EXPECT_NEAR(eye.Frustum[0], lowerLeft.x, 1e-5f);
    EXPECT_NEAR(eye.Frustum[1], upperRight.x, 1e-5f);
    EXPECT_NEAR(eye.Frustum[2], lowerLeft.y, 1e-5f);
    EXPECT_NEAR(eye.Frustum[3], upperRight.y, 1e-5f);
    // Half of v1's 60 mm between the lenses; the eyes stay apart even when the lens is switched
    // off.
    EXPECT_FLOAT_EQ(eye.EyeOffset, -0.03f);
}

class ViewerProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostmere-profile-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable string. The unique folder
        // keeps test runs at the same time apart.
        _folder = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }
    // Each call replaces the same viewer.json. The unnamed stream closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& aText) {
        const auto file = _folder / "viewer.json";
        std::ofstream(file) << aText;
        return file.string();
    }
    std::filesystem::path _folder;
};

TEST_F(ViewerProfileFileTest, AFileGivesItsValuesAndABadOneSaysWhereAndWhat) {
    std::string error;
    auto profile = ViewerProfile::Find(
        Write(R"({"name": "Box", "inter_lens_distance": 0.062, "screen_to_lens_distance": 0.04,
                  "tray_to_lens_distance": 0.03, "distortion_coefficients": [0.3, 0.2],
                  "field_of_view": [50, 45, 50, 50]})"),
        error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(profile->Name, "Box");
    EXPECT_FLOAT_EQ(profile->InterLensDistance, 0.062f);
    EXPECT_FLOAT_EQ(profile->K2, 0.2f);
    // Only the second angle in the file differs from 50, so a mix-up of the sides would show.
    EXPECT_FLOAT_EQ(profile->FieldOfView[ViewerProfile::INNER], 45.0f);

    // Has neither braces nor a lens distance, so a row below can put a bad distance in front of
    // otherwise good values.
    const std::string good = R"("screen_to_lens_distance": 0.04, "tray_to_lens_distance": 0.03,
                                "distortion_coefficients": [0.3, 0.2], "field_of_view": [50, 45, 50, 50])";
    // Each row pairs a file's text with a part its error must contain. Columns count from 1 and
    // point at the value: the brace is column 1, the key takes 2 to 22, then a colon and a space,
    // so "6 cm" starts at 25. Leading spaces inside the raw strings count too, so indenting them
    // anew changes the expected columns.
    const std::pair<std::string, std::string> bad[] = {
        {"[1, 2]", "must be an object"},
        {"{" + good + "}", "needs \"inter_lens_distance\""},
        {R"({"inter_lens_distance": "6 cm", )" + good + "}",
         "/inter_lens_distance (line 1, column 25): must be a number from 0.03 to 0.09"},
        {R"({"inter_lens_distance": 0.5, )" + good + "}", "must be a number from 0.03 to 0.09"},
        {R"({"inter_lens_distance": 0.06, "screen_to_lens_distance": 0.04,
             "tray_to_lens_distance": 0.03, "distortion_coefficients": [0.3],
             "field_of_view": [50, 45, 50, 50]})",
         "/distortion_coefficients (line 2, column 72): needs \"distortion_coefficients\""},
        {R"({"inter_lens_distance": 0.06, "screen_to_lens_distance": 0.04,
             "tray_to_lens_distance": 0.03, "distortion_coefficients": [0.3, 0.2],
             "field_of_view": [50, 45, 50, 95]})",
         "/field_of_view/3 (line 3, column 44): must be a number from 1 to 80 (degrees)"},
        {"{", "line 1"},
    };
    for (const auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        // Cleared so that the message of the row before cannot satisfy this row's checks.
        error.clear();
        EXPECT_FALSE(ViewerProfile::Find(Write(text), error));
        EXPECT_NE(error.find("viewer profile " + (_folder / "viewer.json").string()),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_FALSE(ViewerProfile::Find((_folder / "none.json").string(), error));
    // The last row's message named viewer.json, so finding none.json proves that a new one was
    // written.
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;
}

} // namespace
