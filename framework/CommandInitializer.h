#pragma once

#include "framework/Initializer.h"

namespace Korvel::Initialization {

// Registers the system's commands: SET_STATE runs SetStateCommand.
class CommandInitializer : public Startup::Initializer {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    void Initialize() override;
};

} // namespace Korvel::Initialization
