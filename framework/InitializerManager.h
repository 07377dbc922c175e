#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/Initializer.h"

#include <vector>

namespace Korvel::Startup {

// The start-up manager. Before its first frame (after every component of the loaded scene has
// run its creation step): the first time in the process it runs the configured steps, then
// announces APP_INITIALIZED; after a reload it only announces. Either way it then removes its
// own scene object.
class InitializerManager : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::vector<Engine::Ref<Initializer>> Initializers;   // run first to last; every entry set

    void Start() override;
    // Runs every step (an unset one throws MissingObjectError, and nothing after it happens),
    // marks the process initialised and announces the start.
    void Initialize();
    // Requests the destruction of the manager's object, at the end of the frame.
    void Destroy();

    static bool IsInitialized();
};

} // namespace Korvel::Startup
