/*
 * Holds a single process-wide registration, an owner paired with a function that reads the
 * setting. Queries call that function afresh while the owner lives; otherwise they warn and answer
 * true.
 */
#include "framework/Transitions.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Ref.h"

#include <utility>

namespace Korvel::View {

namespace {
struct Registration {
    Engine::Ref<Engine::Object> Owner;
    std::function<bool()> TransitionsOn;
};
Registration gSetting;
const bool kReset = Engine::ProcessState::OnReset([] { gSetting = {}; });
} // namespace

void RegisterTransitionsSetting(Engine::Object& aOwner, std::function<bool()> aTransitionsOn) {
    gSetting = {&aOwner, std::move(aTransitionsOn)};
}

bool TransitionsOn(const Engine::Object& aAsker) {
    // Tested first because an empty registration has an empty function too, and calling that
    // throws std::bad_function_call.
    if (!gSetting.Owner.Get()) {
        Engine::Log::Warning("no StoryController in the scene; " + aAsker.Name() +
                                 " plays its transitions",
                             &aAsker);
        return true;
    }
    return gSetting.TransitionsOn();
}

} // namespace Korvel::View
