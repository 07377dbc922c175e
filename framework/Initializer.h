#pragma once

#include "engine/core/Component.h"

namespace Korvel::Startup {

// One start-up step, run once per process by the start-up manager.
class Initializer : public Engine::Behaviour {
public:
    virtual void Initialize() = 0;
};

} // namespace Korvel::Startup
