#pragma once

#include <functional>

namespace Engine {
class Object;
}

namespace Korvel::View {

// The story director's Transitions setting, read by the sprites and the motion controller. The
// director registers how to read it in its creation step; the setting lapses with aOwner.
void RegisterTransitionsSetting(Engine::Object& aOwner, std::function<bool()> aTransitionsOn);

// The registered setting. Without a live director the transitions stay on, and a warning names
// aAsker, since the scene is incomplete.
bool TransitionsOn(const Engine::Object& aAsker);

} // namespace Korvel::View
