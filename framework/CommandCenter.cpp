/*
 * Keeps one command class per event name and listens on the bus for those events. A delivery
 * reaches HandleCommandEvent, which looks the class up by event name, makes a command, executes it
 * and drops it. The registry is created on first use and dropped by the process reset.
 */
#include "framework/CommandCenter.h"

#include "engine/core/Errors.h"
#include "engine/core/ProcessState.h"
#include "framework/EventDispatcher.h"

namespace Korvel::Events::Commands {

namespace {
std::unique_ptr<CommandCenter> gInstance;
const bool kReset = Engine::ProcessState::OnReset([] { gInstance.reset(); });
} // namespace

CommandCenter& CommandCenter::Ins() {
    if (!gInstance) {
        gInstance = std::make_unique<CommandCenter>();
    }
    return *gInstance;
}

void CommandCenter::RegisterCommand(const std::string& aEvent, CommandClass aCommandClass) {
    if (_commandTypeDict.count(aEvent) > 0) {
        throw Engine::ArgumentError("an item with the same key has already been added: \"" +
                                    aEvent + "\" already has the command " +
                                    _commandTypeDict.at(aEvent).Name);
    }
    _commandTypeDict.emplace(aEvent, std::move(aCommandClass));
    EventDispatcher::Ins().AddEventListener(
        aEvent, GameEventDelegate::Bind<&CommandCenter::HandleCommandEvent>(this));
}

void CommandCenter::UnregisterCommand(const std::string& aEvent, const CommandClass&) {
    _commandTypeDict.erase(aEvent);
    EventDispatcher::Ins().RemoveEventListener(
        aEvent, GameEventDelegate::Bind<&CommandCenter::HandleCommandEvent>(this));
}

void CommandCenter::HandleCommandEvent(const std::string& aEventType, const std::any& aData) {
    auto found = _commandTypeDict.find(aEventType);
    if (found == _commandTypeDict.end()) {
        return;
    }
    // Make has returned before Execute begins and the map entry is not read again, so a command
    // may unregister its own event. The command object lives until this statement ends.
    found->second.Make()->Execute(aEventType, aData);
}

} // namespace Korvel::Events::Commands
