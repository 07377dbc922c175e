#include "framework/CommandInitializer.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/CommandCenter.h"
#include "framework/SetStateCommand.h"
#include "framework/StateEvents.h"

namespace Korvel::Initialization {

namespace {
const bool kRegistered =
    Engine::ComponentRegistry::Register<CommandInitializer>("CommandInitializer");
}

void CommandInitializer::Initialize() {
    Events::Commands::CommandCenter::Ins().RegisterCommand(
        Events::StateEvents::SET_STATE,
        Events::Commands::CommandClass::Of<SetStateCommand>("SetStateCommand"));
}

} // namespace Korvel::Initialization

// Referenced by RegisterFrameworkComponents(), so that the registrations above are linked in.
void LinkCommandInitializerRegistrations() {}
