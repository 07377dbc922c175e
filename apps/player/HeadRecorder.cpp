/*
 * Collects look and key steps in one JSON list in call order, and writes it out as text on
 * request.
 */
#include "apps/player/HeadRecorder.h"

#include <algorithm>
#include <cmath>

namespace {
// Yaw difference along the shorter way round, in degrees.
float YawDistance(float aA, float aB) {
    float d = std::fmod(std::abs(aA - aB), 360.0f);
    return std::min(d, 360.0f - d);
}
} // namespace

void HeadRecorder::Record(double aStoryTime, float aYaw, float aPitch,
                          const std::vector<std::string>& aKeys) {
    // Measured from the last step written, not the last frame, so slow drift adds up: at 0.04
    // degrees a frame, the third frame writes a step.
    if (!_looked || YawDistance(aYaw, _yaw) > kThreshold ||
        std::abs(aPitch - _pitch) > kThreshold) {
        _steps.push_back({{"at", aStoryTime}, {"look", {{"yaw", aYaw}, {"pitch", aPitch}}}});
        _looked = true;
        _yaw = aYaw;
        _pitch = aPitch;
    }
    for (const std::string& key : aKeys) {
        _steps.push_back({{"at", aStoryTime}, {"key", key}});
    }
}

bool HeadRecorder::Write(Engine::OutputFile& aFile, std::string& aError) const {
    aFile.Write(_steps.dump(1) + "\n");
    return aFile.Commit(aError);
}
