// SEED: replaced by the story director's owner.
#include "story/StoryController.h"

#include "engine/ComponentRegistry.h"
#include "engine/ProcessState.h"

namespace {
Engine::Ref<StoryController> gInstance;
const bool kReset = Engine::ProcessState::OnReset([] { gInstance = nullptr; });
const bool kRegistered = Engine::ComponentRegistry::Register<StoryController>("StoryController")
                             .Field("Transitions", &StoryController::Transitions);
} // namespace

StoryController* StoryController::Ins() { return gInstance.Get(); }

void StoryController::Awake() { gInstance = this; }
