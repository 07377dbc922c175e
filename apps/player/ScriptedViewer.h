#pragma once

#include "apps/player/Viewer.h"
#include "engine/platform/JsonTree.h"

#include <memory>
#include <string>
#include <vector>

// Follows a JSON list of steps: {"at": S, "look": "OBJECT NAME"}, {"at": S, "look": {"yaw": D,
// "pitch": D}} or {"at": S, "key": "s"}; "at" is player time in seconds.
class ScriptedViewer : public Viewer {
public:
    struct Step {
        double At = 0.0;
        std::string LookAt;
        bool HasAngles = false;
        float Yaw = 0.0f;
        float Pitch = 0.0f;
        std::string Key;
        std::string Where; // file, pointer, line and column of "look", for messages
    };

    static std::unique_ptr<ScriptedViewer> Read(const std::string& aFile, std::string& aError);
    // aLabel names the text in messages.
    static std::unique_ptr<ScriptedViewer> ReadText(const std::string& aText,
                                                    const std::string& aLabel, std::string& aError);
    void Update(double aPlayerTime, float aSeconds) override;
    std::string CheckScene() const override;

private:
    static std::unique_ptr<ScriptedViewer>
    FromDocument(const Engine::JsonTree& aDocument, const std::string& aLabel, std::string& aError);

    std::vector<Step> _steps;
    std::size_t _next = 0;
    std::string _lookAt;
    bool _hasAngles = false;
    float _yaw = 0.0f;
    float _pitch = 0.0f;
};
