/*
 * Puts the SET_STATE command into the command registry. Initialize can succeed only once per
 * registry, because registering an event that already has a command throws ArgumentError.
 */
#include "framework/CommandInitializer.h"

#include "engine/core/FieldBinding.h"
#include "framework/CommandCenter.h"
#include "framework/SetStateCommand.h"
#include "framework/StateEvents.h"

namespace Korvel::Initialization {

void CommandInitializer::Initialize() {
    Events::Commands::CommandCenter::Ins().RegisterCommand(
        Events::StateEvents::SET_STATE,
        Events::Commands::CommandClass::Of<SetStateCommand>("SetStateCommand"));
}

// No fields of its own in scene files.
void CommandInitializer::BindFields(Engine::FieldBinder&) {}

} // namespace Korvel::Initialization
