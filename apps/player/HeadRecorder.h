#pragma once

#include "engine/platform/OutputFile.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// `view --record`: the person's head path and keys as a viewer script that `play --viewer`
// reads: a look step whenever yaw or pitch moved more than kThreshold degrees from the last
// step, a key step for every key, times in story seconds.
class HeadRecorder {
public:
    static constexpr float kThreshold = 0.1f; // degrees

    // Once per frame, after the frame's input: the head's angles (degrees) and the keys
    // pressed since the last call.
    void Record(double aStoryTime, float aYaw, float aPitch, const std::vector<std::string>& aKeys);
    // Writes the steps as a JSON list into aFile and commits it; false with aError.
    bool Write(Engine::OutputFile& aFile, std::string& aError) const;

    const nlohmann::json& Steps() const { return _steps; }

private:
    nlohmann::json _steps = nlohmann::json::array();
    bool _looked = false;
    float _yaw = 0.0f;
    float _pitch = 0.0f;
};
