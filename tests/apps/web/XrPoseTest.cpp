#include "apps/web/XrPose.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace Testing {
namespace {

bool Near(const glm::vec3& aActual, const glm::vec3& aExpected) {
    return glm::all(glm::epsilonEqual(aActual, aExpected, 1e-5f));
}

// WebXR's quaternion of a right-handed turn by aDegrees about aAxis, as x, y, z, w.
glm::quat XrTurn(float aDegrees, const glm::vec3& aAxis) {
    return glm::angleAxis(glm::radians(aDegrees), aAxis);
}

glm::vec3 EngineForward(const glm::quat& aXr) {
    return XrPose::Orientation(aXr.x, aXr.y, aXr.z, aXr.w) * glm::vec3(0, 0, 1);
}

TEST(XrPoseTest, TheHeadsetsTurnsTurnTheEngineHeadTheSameWay) {
    const float half = std::sqrt(3.0f) / 2;
    struct Row {
        const char* turn;
        glm::quat xr;
        glm::vec3 forward; // engine: x right, y up, z ahead
    };
    const Row rows[] = {
        {"none", XrTurn(0, {0, 1, 0}), {0, 0, 1}},
        {"30 degrees to the left", XrTurn(30, {0, 1, 0}), {-0.5f, 0, half}},
        {"30 degrees to the right", XrTurn(-30, {0, 1, 0}), {0.5f, 0, half}},
        {"30 degrees up", XrTurn(30, {1, 0, 0}), {0, 0.5f, half}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turn);
        EXPECT_TRUE(Near(EngineForward(row.xr), row.forward));
    }
    // A roll to the left tips the head's up to the left.
    const glm::quat roll = XrTurn(90, {0, 0, 1});
    EXPECT_TRUE(
        Near(XrPose::Orientation(roll.x, roll.y, roll.z, roll.w) * glm::vec3(0, 1, 0), {-1, 0, 0}));
}

TEST(XrPoseTest, AnEyeSitsAtItsSideOfTheViewerHoweverTheViewerTurned) {
    const glm::quat left = XrTurn(90, {0, 1, 0});
    // Turned to the left (facing -x in WebXR), the left eye lies towards +z.
    const glm::vec3 viewer(1, 1.6f, 2);
    EXPECT_TRUE(
        Near(XrPose::EyeOffset(viewer, left, viewer + glm::vec3(0, 0, 0.032f)), {-0.032f, 0, 0}));
    EXPECT_TRUE(
        Near(XrPose::EyeOffset(viewer, glm::quat(1, 0, 0, 0), viewer + glm::vec3(0, 0, -0.1f)),
             {0, 0, 0.1f}))
        << "ahead in WebXR is ahead in the engine";
}

TEST(XrPoseTest, TheRuntimesProjectionSeesWhatLiesAheadInTheEngine) {
    const glm::mat4 xr = glm::perspectiveRH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const glm::mat4 projection = XrPose::Projection(glm::value_ptr(xr));
    const glm::vec4 ahead = projection * glm::vec4(0.5f, 0.25f, 2.0f, 1.0f);
    ASSERT_GT(ahead.w, 0.0f);
    EXPECT_TRUE(
        Near(glm::vec3(ahead) / ahead.w,
             glm::vec3(0.25f, 0.125f, (xr * glm::vec4(0.5f, 0.25f, -2.0f, 1.0f)).z / 2.0f)));
    EXPECT_LT((projection * glm::vec4(0, 0, -2.0f, 1.0f)).w, 0.0f) << "behind stays behind";
}

} // namespace
} // namespace Testing
