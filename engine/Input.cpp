/*
 * Holds the names of the keys pressed since the last EndFrame, in one process-wide set; pressing a
 * key again before then changes nothing.
 */
#include "engine/Input.h"

#include "engine/ProcessState.h"

#include <set>

namespace Engine {

namespace {
std::set<std::string, std::less<>> gKeysDown;

const bool kReset = ProcessState::OnReset([] { gKeysDown.clear(); });
} // namespace

bool Input::GetKeyDown(const std::string& aKeyName) {
    return gKeysDown.contains(aKeyName);
}

void Input::PressKey(const std::string& aKeyName) {
    gKeysDown.insert(aKeyName);
}

void Input::EndFrame() {
    gKeysDown.clear();
}

} // namespace Engine
