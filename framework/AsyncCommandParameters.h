#pragma once

#include <any>
#include <functional>
#include <string>

namespace Korvel::Events::Commands {

// Parameters of a command that finishes later; no command of the system takes them yet.
struct AsyncCommandParameters {
    std::function<void()> Callback;
    std::string FinishEvent; // event to send when done
    std::any Data;
};

} // namespace Korvel::Events::Commands
