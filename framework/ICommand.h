#pragma once

#include <any>
#include <string>

// A short-lived command that the command registry makes for one event and runs once.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(const std::string& aEvent, const std::any& aData) = 0;
};
