/*
 * Collects head angles and key presses as JSON steps in the order of the calls, then writes them
 * in one go. Yaw is compared across the 360 degree seam, so crossing it does not count as a large
 * move.
 */
#include "apps/player/HeadRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {
// Yaw difference along the shorter way round, in degrees.
float YawDistance(float aA, float aB) {
    // 359 and 1 differ by 358, so the result is min(358, 2) = 2.
    float d = std::fmod(std::abs(aA - aB), 360.0f);
    return std::min(d, 360.0f - d);
}
} // namespace

void HeadRecorder::Record(double aStoryTime, float aYaw, float aPitch,
                          const std::vector<std::string>& aKeys) {
    // Compared with the last step written, not the last frame, so a slow drift adds up until it is
    // recorded. The first call records a look whatever the angles.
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

bool HeadRecorder::Write(const std::string& aPath, std::string& aError) const {
    std::ofstream out(aPath);
    out << _steps.dump(1) << '\n';
    if (!out) {
        aError = "cannot write the viewer script " + aPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
