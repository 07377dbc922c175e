/*
 * Holds the names of the keys pressed this frame; _anyKeyDown must change together with the set,
 * because the inline checks trust it to skip the lookup.
 */
#include "engine/core/Input.h"

#include "engine/core/ProcessState.h"

#include <set>

namespace Engine {

namespace {
std::set<std::string, std::less<>> gKeysDown;

const bool kReset = ProcessState::OnReset([] { Input::EndFrame(); });
} // namespace

bool Input::IsKeyDown(const std::string& aKeyName) {
    return gKeysDown.contains(aKeyName);
}

void Input::PressKey(const std::string& aKeyName) {
    gKeysDown.insert(aKeyName);
    _anyKeyDown = true;
}

void Input::ForgetKeys() {
    gKeysDown.clear();
    _anyKeyDown = false;
}

} // namespace Engine
