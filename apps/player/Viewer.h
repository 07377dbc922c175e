#pragma once

#include "apps/player/HeadControl.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// Who looks around in the headless player. Update runs before every frame with the player's
// time (seconds since it started) and the frame's length.
class Viewer {
public:
    virtual ~Viewer() = default;
    virtual void Update(double aPlayerTime, float aSeconds) = 0;
    // Runs once the scene is loaded: what the viewer needs and the scene lacks, empty when
    // nothing is missing.
    virtual std::string CheckScene() const { return ""; }

    // "auto", "none" or a viewer file; on a bad file returns nullptr with aError.
    static std::unique_ptr<Viewer> Make(const std::string& aKind, std::string& aError);

protected:
    HeadControl _head;
};
