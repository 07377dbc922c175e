/*
 * Drives the screenshot component through a fake backend that notes the path and size factor it is
 * given and then writes a tiny real PNG, so a case can compare the request, the file on disk and
 * the log line of one shot. The key cases go through engine input and a stepped frame, while the
 * naming and overwriting cases call MakeScreenshot directly. The last case swaps the fixture's
 * backend for ones that produce no file and expects a warning in place of the success message.
 */
#include "ui/CaptureScreenshot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/platform/ScreenCapture.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using Vantle::Utilities::CaptureScreenshot;

namespace {

// Built by brace initialisation in the backend as path, then factor, so the order of the fields
// matters.
struct Capture {
    std::string Path;
    int SuperSize;
};

// Writes every "p" that goes down as the frame's per-frame work, to show that the screenshot
// key looks after that work.
class KeyPresser : public Engine::Behaviour {
public:
    void Update() override { Engine::Input::PressKey("p"); }
};

class CaptureScreenshotTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The lambda holds a pointer to this fixture, so it may be called only while the test
        // object is alive.
        Engine::ScreenCapture::SetBackend([this](const std::string& aPath, int aSuperSize) {
            _captures.push_back({aPath, aSuperSize});
            // Four bytes for each pixel of the 2 x 1 image, eight in all, so the array has to
            // change together with the dimensions passed below.
            const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 255};
            // The writer's result becomes the backend's answer, so a file that could not be
            // written counts as a failed capture.
            return Engine::ScreenCapture::WritePng(aPath, 2, 1, pixels, aSuperSize);
        });
    }

    // Sets the name and the postfix switch and leaves the key and the size factor untouched, which
    // the case about defaults relies on.
    CaptureScreenshot& AddCapture(const std::string& aFilename, bool aDatePostFix) {
        auto& capture = CreateObject("Camera").AddComponent<CaptureScreenshot>();
        capture.Filename = aFilename;
        capture.DatePostFix = aDatePostFix;
        return capture;
    }
    // Directory iteration has no defined order, so with more than one file the result needs an
    // order-independent comparison.
    std::vector<std::string> FilesInDataFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    std::vector<std::string> Messages(Engine::LogLevel aLevel) const {
        std::vector<std::string> messages;
        for (const auto& line : Logs(aLevel)) {
            messages.push_back(line.Message);
        }
        return messages;
    }

    // Requests in the order they arrived, recorded before the PNG is written.
    std::vector<Capture> _captures;
};

TEST_F(CaptureScreenshotTest, ConfiguredKeyWritesTheFileAfterTheFramesOtherWork) {
    LoadSceneText(R"({"name": "shots", "objects": [{"name": "Camera", "components": [
        {"type": "CaptureScreenshot", "Filename": "still", "DatePostFix": false,
         "superSizeFactor": 2, "Key": "p"}]}]})");
    // "s" is the default key; with "p" configured in the scene it must no longer trigger anything.
    Engine::Input::PressKey("s");
    StepFrames(1);
    EXPECT_TRUE(_captures.empty());

    // The press happens during Update and a single frame is stepped, so the component has to
    // notice it within that same frame.
    CreateObject("Presser").AddComponent<KeyPresser>();
    StepFrames(1);

    const std::string path = DataFolder().string() + "/still.png";
    ASSERT_EQ(_captures.size(), 1u);
    EXPECT_EQ(_captures[0].Path, path);
    EXPECT_EQ(_captures[0].SuperSize, 2);
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // ElementsAre allows exactly one INFO message, so a second line from anywhere else would fail
    // this too.
    EXPECT_THAT(Messages(Engine::LogLevel::INFO),
                testing::ElementsAre("screenshot saved to:\n" + path));
}

TEST_F(CaptureScreenshotTest, DefaultsAreTheSKeyAtFourTimesTheScreen) {
    AddCapture("shot", false);
    Engine::Input::PressKey("s");
    StepFrames(1);
    ASSERT_EQ(_captures.size(), 1u);
    EXPECT_EQ(_captures[0].SuperSize, 4);
}

TEST_F(CaptureScreenshotTest, WithoutPostfixEveryScreenshotOverwritesTheSameFile) {
    CaptureScreenshot& capture = AddCapture("shot", false);
    capture.MakeScreenshot();
    capture.MakeScreenshot();
    // Two requests reached the backend, yet one file remains: the second shot replaced the first.
    ASSERT_EQ(_captures.size(), 2u);
    EXPECT_EQ(_captures[0].Path, _captures[1].Path);
    EXPECT_THAT(FilesInDataFolder(), testing::ElementsAre("shot.png"));
}

TEST_F(CaptureScreenshotTest, PostfixAppendsTheLocalLongTime) {
    CaptureScreenshot& capture = AddCapture("shot", true);
    // The clock may tick over while the shot is made, so the file name is accepted for the second
    // read before or the one read after.
    const std::time_t before = std::time(nullptr);
    capture.MakeScreenshot();
    const std::time_t after = std::time(nullptr);

    const std::vector<std::string> files = FilesInDataFolder();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], testing::AnyOf(capture.FileName(before), capture.FileName(after)));
    // For a locale that prints 14:05:09 this gives "shot_14:05:09.png".
    EXPECT_EQ(capture.FileName(before),
              "shot_" + CaptureScreenshot::LongTime(before, CaptureScreenshot::DeviceLocale()) +
                  ".png");
    EXPECT_THAT(
        Messages(Engine::LogLevel::INFO),
        testing::ElementsAre("screenshot saved to:\n" + DataFolder().string() + "/" + files[0]));
}

TEST_F(CaptureScreenshotTest, LongTimeIsTheLocalesTimeWithoutSlashes) {
    const std::time_t time = 1700000000;
    // Just the shape of digits and colons is checked, so the case holds in whatever time zone it
    // runs.
    EXPECT_THAT(CaptureScreenshot::LongTime(time, std::locale::classic()),
                testing::MatchesRegex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"));

    // A locale whose time format uses slashes, which a Linux file name cannot hold.
    class SlashedTime : public std::time_put<char> {
    protected:
        // Ignores the time and the format it is given, which makes the expected text independent
        // of the clock.
        iter_type do_put(iter_type aOut, std::ios_base&, char, const std::tm*, char,
                         char) const override {
            for (char c : std::string_view("10/11/12")) {
                *aOut++ = c;
            }
            return aOut;
        }
    };
    // The class inherits the id of std::time_put<char>, so it replaces that facet in the new
    // locale. The locale also takes ownership: the facet's reference count starts at zero, and the
    // last locale that holds it deletes it.
    const std::locale slashed(std::locale::classic(), new SlashedTime);
    EXPECT_EQ(CaptureScreenshot::LongTime(time, slashed), "10-11-12");
}

TEST_F(CaptureScreenshotTest, NothingWrittenIsReportedAsAWarningNotAsSaved) {
    struct Row {
        const char* name;
        Engine::ScreenCapture::Backend backend;
        const char* warning;
    };
    // A null backend means there is nothing to capture with, while the second one can be called
    // but returns false. The two must be told apart by the wording of the warning.
    const Row kRows[] = {
        {"headless run", nullptr, "no renderer can capture the screen"},
        {"failing backend", [](const std::string&, int) { return false; }, "cannot write"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Engine::ScreenCapture::SetBackend(row.backend);
        // The row's name goes into the file name, so the warning can be matched to this very shot
        // even when the log still holds the previous row's warning.
        AddCapture(std::string("shot ") + row.name, false).MakeScreenshot();
        EXPECT_TRUE(FilesInDataFolder().empty());
        EXPECT_THAT(Messages(Engine::LogLevel::WARNING),
                    testing::Contains(testing::AllOf(testing::HasSubstr(row.warning),
                                                     testing::HasSubstr(row.name))));
        EXPECT_FALSE(HasLogContaining("screenshot saved to"));
    }
}

} // namespace
