#pragma once

namespace Engine {
class Object;
}

namespace Korvel::View {

// The story director's Transitions setting. Without a director in the scene the transitions
// stay on, and a warning names aAsker, since the scene is incomplete.
bool TransitionsOn(const Engine::Object& aAsker);

} // namespace Korvel::View
