#pragma once

#include "framework/ICommand.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace Korvel::Events::Commands {

// A way of making a fresh command object; `CommandClass::Of<SetStateCommand>()`. Only classes
// that implement ICommand can be named, so a registered class always makes a command.
struct CommandClass {
    std::string Name;
    std::function<std::unique_ptr<ICommand>()> Make;

    template <class T> static CommandClass Of(std::string aName) {
        static_assert(std::is_base_of_v<ICommand, T>, "a command class must implement ICommand");
        return {std::move(aName), [] { return std::unique_ptr<ICommand>(std::make_unique<T>()); }};
    }
};

// The command registry: one command class per event name; each delivery of that event runs a
// new command object of the class. Lives for the whole process, across scene reloads.
class CommandCenter {
public:
    static CommandCenter& Ins();
    static CommandCenter& GetSingleton() { return Ins(); }

    // Maps the event to the class and listens to it; a second class for the same event throws
    // ArgumentError and leaves the first registration in place.
    void RegisterCommand(const std::string& aEvent, CommandClass aCommandClass);
    // Removes the event's mapping (the class is not compared) and stops listening to it.
    void UnregisterCommand(const std::string& aEvent, const CommandClass& aCommandClass);
    // The bus listener: runs a fresh command for the event, if it has a class.
    void HandleCommandEvent(const std::string& aEventType, const std::any& aData);

private:
    std::map<std::string, CommandClass> _commandTypeDict;
};

} // namespace Korvel::Events::Commands
