#pragma once

#include "framework/ICommand.h"

// Turns a state request (SET_STATE) into the state change (STATE_CHANGE) that every
// state-driven component follows, at once, inside the request's delivery.
class SetStateCommand : public ICommand {
public:
    // aData: the state name as a string, or none (passed on as none); anything else throws
    // InvalidCastError and sends nothing.
    void Execute(const std::string& aEvent, const std::any& aData) override;
};
