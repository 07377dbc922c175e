#pragma once

#include "framework/Initializer.h"

namespace Korvel::Initialization {

// Registers the system's commands: SET_STATE runs SetStateCommand.
class CommandInitializer : public Startup::Initializer {
public:
    void Initialize() override;
};

} // namespace Korvel::Initialization
