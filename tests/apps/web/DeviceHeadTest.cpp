/*
 * Checks how a device's orientation angles become the rotation of the head and of the main camera.
 * ScreenRotation is tested alone as a mapping from angles, then DeviceHead as an object that takes
 * readings and measures its heading from the first one or from the last recentring, and at the end
 * Apply in a scene. Rotations are compared by where they send the forward and up axes, since a
 * quaternion and its negative describe the same turn.
 */
#include "apps/web/DeviceHead.h"

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "tests/support/EngineTest.h"

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <limits>

namespace Testing {
namespace {

// Compares each component with an absolute tolerance of 1e-4, enough to absorb the rounding of
// float trigonometry.
bool Near(const glm::vec3& aActual, const glm::vec3& aExpected) {
    return glm::all(glm::epsilonEqual(aActual, aExpected, 1e-4f));
}

glm::vec3 Forward(const glm::quat& aRotation) {
    return aRotation * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 Up(const glm::quat& aRotation) {
    return aRotation * glm::vec3(0.0f, 1.0f, 0.0f);
}

// NaN plays the part of an angle the sensor did not deliver.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
// The cosine of 30 degrees; together with 0.5, its sine, it makes up the expected vectors for
// 30-degree turns.
const float kHalfRoot3 = std::sqrt(3.0f) / 2;

TEST(DeviceHeadTest, TheCameraLooksOutOfTheBackOfTheScreenWithThePicturesUpAsUp) {
    struct Row {
        const char* pose;
        double alpha, beta, gamma, screenAngle;
        glm::vec3 forward, up; // x east, y up, z north
    };
    const Row rows[] = {
        {"flat on a table, screen up", 0, 0, 0, 0, {0, -1, 0}, {0, 0, 1}},
        {"upright in portrait, facing north", 0, 90, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {"upright in portrait, turned to the west", 90, 90, 0, 0, {-1, 0, 0}, {0, 1, 0}},
        {"upright, tilted to look 30 degrees down",
         0,
         60,
         0,
         0,
         {0, -0.5f, kHalfRoot3},
         {0, kHalfRoot3, 0.5f}},
        {"landscape, top to the left, facing east", 0, 0, -90, 90, {1, 0, 0}, {0, 1, 0}},
        {"landscape, top to the right, facing west", 0, 0, 90, 270, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pose);
        const glm::quat rotation =
            DeviceHead::ScreenRotation(row.alpha, row.beta, row.gamma, row.screenAngle);
        EXPECT_TRUE(Near(Forward(rotation), row.forward));
        EXPECT_TRUE(Near(Up(rotation), row.up));
    }
}

TEST(DeviceHeadTest, TheFirstReadingIsForwardAndLaterOnesTurnFromIt) {
    DeviceHead head;
    EXPECT_FALSE(head.HasReading());
    head.Read(130, 60, 0, 0);
    ASSERT_TRUE(head.HasReading());
    // Only the heading is taken away: the head still looks 30 degrees down.
    EXPECT_TRUE(Near(Forward(head.Rotation()), {0, -0.5f, kHalfRoot3}));
    head.Read(130, 90, 0, 0);
    EXPECT_TRUE(Near(Forward(head.Rotation()), {0, 0, 1}));
    // The first reading had alpha 130, so 220 is a turn of 90 degrees to the left, which is -x.
    head.Read(220, 90, 0, 0);
    EXPECT_TRUE(Near(Forward(head.Rotation()), {-1, 0, 0})) << "alpha grows to the left";
}

TEST(DeviceHeadTest, RecentringMakesThePresentHeadingForwardAndKeepsThePitch) {
    DeviceHead head;
    // With no reading there is no heading to take, and the call must not make one up.
    head.Recentre();
    EXPECT_FALSE(head.HasReading());
    head.Read(130, 90, 0, 0);
    head.Read(220, 60, 0, 0);
    head.Recentre();
    EXPECT_TRUE(Near(Forward(head.Rotation()), {0, -0.5f, kHalfRoot3}));
    // Recentring happened at alpha 220, so 250 is 30 degrees to the left: x is -sin 30 = -0.5 and
    // z is cos 30.
    head.Read(250, 90, 0, 0);
    EXPECT_TRUE(Near(Forward(head.Rotation()), {-0.5f, 0, kHalfRoot3}))
        << "later readings turn from the new forward";
}

TEST(DeviceHeadTest, ReadingsWithANullAngleAreIgnored) {
    DeviceHead head;
    head.Read(kNull, kNull, kNull, 0);
    // One missing angle is enough to drop the whole reading, even though alpha is given.
    head.Read(10, kNull, 0, 0);
    EXPECT_FALSE(head.HasReading()) << "the browser's empty readings before the sensor has one";
    head.Read(10, 90, 0, 0);
    head.Read(100, 90, 0, 0);
    head.Read(kNull, 90, 0, 0);
    // The head keeps the last full reading: 100 against the first full one at 10 is 90 degrees to
    // the left. Had the dropped reading with alpha 10 and no beta counted, HasReading above would
    // have been true.
    EXPECT_TRUE(Near(Forward(head.Rotation()), {-1, 0, 0}));
    head.Read(100, 90, 0, 0);
    EXPECT_TRUE(Near(Forward(head.Rotation()), {-1, 0, 0})) << "forward stays the first one";
}

using DeviceHeadCameraTest = EngineTest;

TEST_F(DeviceHeadCameraTest, TheHeadTurnsTheMainCameraOnceASensorReadingCame) {
    Engine::GameObject& camera = CreateObject("Camera");
    camera.AddComponent<Engine::Camera>();
    // A start turned by 45 degrees tells an untouched camera apart from one reset to the identity.
    camera.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    DeviceHead head;
    head.Apply();
    EXPECT_TRUE(Near(camera.GetTransform().Forward(),
                     Forward(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)))))
        << "no reading yet: the camera stays as the scene put it";
    head.Read(0, 90, 0, 0);
    // The first reading faced north and became forward; this one faces east, 90 degrees to the
    // right. The camera ends up at exactly +x, so the head replaces the scene's 45 degrees and
    // does not add to them.
    head.Read(0, 0, -90, 90);
    head.Apply();
    EXPECT_TRUE(Near(camera.GetTransform().Forward(), {1, 0, 0}));
}

} // namespace
} // namespace Testing
