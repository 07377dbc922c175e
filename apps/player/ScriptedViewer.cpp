/*
 * Plays back a timed list of key presses and head turns read from JSON. Files and plain text share
 * one path through FromDocument, which checks the steps and sorts them by time. Once a scene is
 * loaded, CheckScene tells whether the objects named in the steps exist. Update then takes the
 * steps that have come due and turns the head towards the latest look; it goes through the list in
 * one direction, so the player time must not run backwards.
 */
#include "apps/player/ScriptedViewer.h"

#include "engine/media/Camera.h"
#include "engine/core/Collider.h"
#include "engine/scenefile/FieldCodec.h"
#include "engine/core/Input.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/SceneManager.h"

#include <algorithm>

namespace {

// Accepts null, so that ReadStep can pass on the result of Find for a missing member.
bool IsFloat(const Engine::JsonValue* aValue) {
    return aValue && aValue->IsNumber() && Engine::FloatFits<float>(*aValue);
}

// Fills one of three forms: a key, a name to look at, or a pair of angles. On false aStep may be
// half filled, and the caller drops it.
bool ReadStep(const Engine::JsonValue& aValue, ScriptedViewer::Step& aStep, std::string& aProblem) {
    const Engine::JsonValue* at = aValue.Find("at");
    if (!at || !at->IsNumber()) {
        aProblem = "expected an object with \"at\" (seconds)";
        return false;
    }
    aStep.At = at->Number<double>();
    const Engine::JsonValue* key = aValue.Find("key");
    const Engine::JsonValue* look = aValue.Find("look");
    if (!key && !look) {
        aProblem = "expected \"look\" or \"key\"";
        return false;
    }
    // A key wins when a step has both, and its look is then not read.
    if (key) {
        if (!key->IsString() || key->String().empty()) {
            aProblem = "\"key\" must be a key name such as \"s\"";
            return false;
        }
        aStep.Key = key->String();
        return true;
    }
    if (look->IsString() && !look->String().empty()) {
        aStep.LookAt = look->String();
        return true;
    }
    const Engine::JsonValue* yaw = look->Find("yaw");
    const Engine::JsonValue* pitch = look->Find("pitch");
    // Both angles are needed: {"yaw": 30} alone is refused, not given a pitch of 0.
    if (IsFloat(yaw) && IsFloat(pitch)) {
        aStep.HasAngles = true;
        aStep.Yaw = yaw->Number<float>();
        aStep.Pitch = pitch->Number<float>();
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
            // Returning false ends the walk, which keeps the first match.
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
    auto document = Engine::JsonTree::ParseFile(aFile, syntaxError);
    if (!document) {
        // The hint is added only when the file could not be opened; a syntax error is reported as
        // it is.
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
    auto document = Engine::JsonTree::Parse(aText, syntaxError);
    if (!document) {
        aError = "viewer file " + aLabel + ": " + syntaxError;
        return nullptr;
    }
    return FromDocument(*document, aLabel, aError);
}

std::unique_ptr<ScriptedViewer> ScriptedViewer::FromDocument(const Engine::JsonTree& aDocument,
                                                             const std::string& aLabel,
                                                             std::string& aError) {
    if (!aDocument.Root().IsArray()) {
        aError = "viewer file " + aLabel + ": expected a JSON list of steps";
        return nullptr;
    }
    auto viewer = std::make_unique<ScriptedViewer>();
    for (std::size_t i = 0; i < aDocument.Root().Size(); ++i) {
        Step step;
        std::string problem;
        std::string where = "viewer file " + aLabel + ":";
        // A JSON pointer to the step, "/2" for the third, which Locate turns into the position
        // shown in the message.
        std::string pointer = "/";
        pointer += std::to_string(i);
        if (!ReadStep(aDocument.Root()[i], step, problem)) {
            aError = where + aDocument.Locate(pointer) + ": " + problem;
            return nullptr;
        }
        if (!step.LookAt.empty()) {
            pointer += "/look";
            // Kept in the step because CheckScene runs when the document is gone and the sort may
            // have changed the order.
            step.Where = where + aDocument.Locate(pointer);
        }
        viewer->_steps.push_back(step);
    }
    // Stable, so steps with equal times keep their order in the file, and of two looks at the same
    // time the later one wins.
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
    // The tolerance absorbs rounding in the file: a step at 0.0166666667 lies about 3e-11 above
    // 1/60 and is still taken on frame 1, while 0.016667 waits for frame 2.
    while (_next < _steps.size() && _steps[_next].At <= aPlayerTime + 1e-9) {
        const Step& step = _steps[_next++];
        if (!step.Key.empty()) {
            Engine::Input::PressKey(step.Key);
        } else {
            // A look replaces the one before it entirely: a step with angles has an empty LookAt,
            // so the earlier target is no longer followed.
            _lookAt = step.LookAt;
            _hasAngles = step.HasAngles;
            _yaw = step.Yaw;
            _pitch = step.Pitch;
        }
    }
    Engine::Camera* camera = Engine::Camera::Main();
    // Comes after the steps, so keys are pressed and looks remembered even while there is no
    // camera.
    if (!camera) {
        return;
    }
    if (!_lookAt.empty()) {
        // Searched anew on each update, since a reload can replace the objects; a stored pointer
        // could outlive its target. While the name is not found, no new turn is made.
        if (Engine::GameObject* target = FindByName(_lookAt)) {
            glm::vec3 point = target->GetTransform().Position();
            if (auto* collider = target->GetComponent<Engine::Collider>()) {
                // Center is in the object's own coordinates and has to be brought into the world
                // before the angles are taken.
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
