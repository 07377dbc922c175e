#include "apps/player/ScriptedViewer.h"

#include "engine/media/Camera.h"
#include "engine/core/Collider.h"
#include "engine/scenefile/FieldCodec.h"
#include "engine/core/Input.h"
#include "engine/platform/JsonDocument.h"
#include "engine/core/SceneManager.h"

#include <algorithm>

namespace {

bool ReadStep(const nlohmann::json& aValue, ScriptedViewer::Step& aStep, std::string& aProblem) {
    if (!aValue.is_object() || !aValue.contains("at") || !aValue["at"].is_number()) {
        aProblem = "expected an object with \"at\" (seconds)";
        return false;
    }
    aStep.At = aValue["at"].get<double>();
    if (!aValue.contains("key") && !aValue.contains("look")) {
        aProblem = "expected \"look\" or \"key\"";
        return false;
    }
    if (aValue.contains("key")) {
        if (!aValue["key"].is_string() || aValue["key"].get<std::string>().empty()) {
            aProblem = "\"key\" must be a key name such as \"s\"";
            return false;
        }
        aStep.Key = aValue["key"].get<std::string>();
        return true;
    }
    const auto& look = aValue["look"];
    if (look.is_string() && !look.get<std::string>().empty()) {
        aStep.LookAt = look.get<std::string>();
        return true;
    }
    if (look.is_object() && look.contains("yaw") && look.contains("pitch") &&
        look["yaw"].is_number() && look["pitch"].is_number() &&
        Engine::FloatFits<float>(look["yaw"]) && Engine::FloatFits<float>(look["pitch"])) {
        aStep.HasAngles = true;
        aStep.Yaw = look["yaw"].get<float>();
        aStep.Pitch = look["pitch"].get<float>();
        return true;
    }
    aProblem = "\"look\" must be an object name or {\"yaw\": degrees, \"pitch\": degrees}";
    return false;
}

// The first object of that name in hierarchy order, active or not.
Engine::GameObject* FindByName(const std::string& aName) {
    Engine::GameObject* found = nullptr;
    for (Engine::GameObject* root : Engine::SceneManager::Current().Roots()) {
        root->VisitHierarchy(true, [&](const Engine::GameObject& aObject) {
            if (aObject.GetName() == aName) {
                found = const_cast<Engine::GameObject*>(&aObject);
            }
            return found == nullptr;
        });
        if (found) {
            break;
        }
    }
    return found;
}

} // namespace

std::unique_ptr<ScriptedViewer> ScriptedViewer::Read(const std::string& aFile,
                                                     std::string& aError) {
    std::string syntaxError;
    auto document = Engine::JsonDocument::ParseFile(aFile, syntaxError);
    if (!document) {
        bool isMissing = syntaxError.rfind("cannot open", 0) == 0;
        aError = "viewer file " + aFile + ": " + syntaxError +
                 (isMissing ? " (use auto, none or a JSON file of steps)" : "");
        return nullptr;
    }
    return FromDocument(*document, aFile, aError);
}

std::unique_ptr<ScriptedViewer>
ScriptedViewer::ReadText(const std::string& aText, const std::string& aLabel, std::string& aError) {
    std::string syntaxError;
    auto document = Engine::JsonDocument::Parse(aText, syntaxError);
    if (!document) {
        aError = "viewer file " + aLabel + ": " + syntaxError;
        return nullptr;
    }
    return FromDocument(*document, aLabel, aError);
}

std::unique_ptr<ScriptedViewer> ScriptedViewer::FromDocument(const Engine::JsonDocument& aDocument,
                                                             const std::string& aLabel,
                                                             std::string& aError) {
    if (!aDocument.Root().is_array()) {
        aError = "viewer file " + aLabel + ": expected a JSON list of steps";
        return nullptr;
    }
    auto viewer = std::make_unique<ScriptedViewer>();
    for (std::size_t i = 0; i < aDocument.Root().size(); ++i) {
        Step step;
        std::string problem;
        std::string where = "viewer file " + aLabel + ":";
        if (!ReadStep(aDocument.Root()[i], step, problem)) {
            aError = where + aDocument.Locate("/" + std::to_string(i)) + ": " + problem;
            return nullptr;
        }
        if (!step.LookAt.empty()) {
            step.Where = where + aDocument.Locate("/" + std::to_string(i) + "/look");
        }
        viewer->_steps.push_back(step);
    }
    std::stable_sort(viewer->_steps.begin(), viewer->_steps.end(),
                     [](const Step& a, const Step& b) { return a.At < b.At; });
    return viewer;
}

std::string ScriptedViewer::CheckScene() const {
    for (const Step& step : _steps) {
        if (!step.LookAt.empty() && !FindByName(step.LookAt)) {
            return step.Where + ": the scene has no object named \"" + step.LookAt + "\"";
        }
    }
    return "";
}

void ScriptedViewer::Update(double aPlayerTime, float aSeconds) {
    while (_next < _steps.size() && _steps[_next].At <= aPlayerTime + 1e-9) {
        const Step& step = _steps[_next++];
        if (!step.Key.empty()) {
            Engine::Input::PressKey(step.Key);
        } else {
            _lookAt = step.LookAt;
            _hasAngles = step.HasAngles;
            _yaw = step.Yaw;
            _pitch = step.Pitch;
        }
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    if (!_lookAt.empty()) {
        if (Engine::GameObject* target = FindByName(_lookAt)) {
            glm::vec3 point = target->GetTransform().Position();
            if (auto* collider = target->GetComponent<Engine::Collider>()) {
                point = target->GetTransform().TransformPoint(collider->Center);
            }
            glm::vec2 goal = HeadControl::AnglesTowards(camera->GetTransform(), point);
            _head.TurnTowards(goal.x, goal.y, aSeconds);
        }
    } else if (_hasAngles) {
        _head.TurnTowards(_yaw, _pitch, aSeconds);
    }
    _head.Apply();
}
