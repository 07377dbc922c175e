/*
 * Reads the setting from the StoryController at each call, so a change counts from the next call
 * on.
 */
#include "effects/Transitions.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "story/StoryController.h"

namespace Korvel::View {

bool TransitionsOn(const Engine::Object& aAsker) {
    const StoryController* director = StoryController::Ins();
    if (!director) {
        // Logged at every call without a director.
        Engine::Log::Warning("no StoryController in the scene; " + aAsker.Name() +
                                 " plays its transitions",
                             &aAsker);
        return true;
    }
    return director->Transitions;
}

} // namespace Korvel::View
