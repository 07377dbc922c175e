/*
 * Runs the configured start-up steps the first time, then dispatches STARTUP_CMD and requests the
 * removal of its own object. A process-wide flag makes later managers skip the steps and only
 * announce.
 */
#include "framework/InitializerManager.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"

namespace Korvel::Startup {

namespace {
bool gIsInitialized = false;
const bool kReset = Engine::ProcessState::OnReset([] { gIsInitialized = false; });

} // namespace

bool InitializerManager::IsInitialized() {
    return gIsInitialized;
}

void InitializerManager::Start() {
    if (!gIsInitialized) {
        Initialize();
        return;
    }
    Events::EventDispatcher::Ins().DispatchEvent(Events::AppEvents::STARTUP_CMD);
    Destroy();
}

void InitializerManager::Initialize() {
    for (std::size_t i = 0; i < Initializers.size(); ++i) {
        Initializers[i]->Initialize();
    }
    // Set after the last step, so a step that throws leaves the process uninitialised, and before
    // the dispatch, so listeners of the event already see IsInitialized return true.
    gIsInitialized = true;
    Events::EventDispatcher::Ins().DispatchEvent(Events::AppEvents::STARTUP_CMD);
    Destroy();
}

void InitializerManager::Destroy() {
    Engine::GameObject::Destroy(GetGameObject());
}

void InitializerManager::BindFields(Engine::FieldBinder& aFields) {
    aFields.RequiredField("Initializers", &InitializerManager::Initializers);
}

} // namespace Korvel::Startup
