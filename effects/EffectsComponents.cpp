#include "effects/EffectsComponents.h"

#include "audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "effects/CellDoor.h"
#include "effects/DistortionVoid.h"
#include "effects/LightController.h"
#include "effects/MotionController.h"
#include "effects/SpriteBehaviour.h"
#include "effects/TVScreen.h"
#include "effects/TickerTape.h"
#include "effects/Void.h"
#include "effects/VoidAdvanced.h"
#include "effects/VoidController.h"

void RegisterEffectsComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterAudioComponents();
    Engine::ComponentRegistry::Register<CellDoor>("CellDoor");
    Engine::ComponentRegistry::Register<DistortionVoid>("DistortionVoid");
    Engine::RegisterRecord<Item>("Item");
    Engine::ComponentRegistry::Register<LightController>("LightController");
    Engine::RegisterRecord<MotionAction>("MotionAction");
    Engine::ComponentRegistry::Register<MotionController>("MotionController");
    Engine::ComponentRegistry::Register<SpriteBehaviour>("SpriteBehaviour");
    Engine::ComponentRegistry::Register<TVScreen>("TVScreen");
    Engine::ComponentRegistry::Register<TickerTape>("TickerTape");
    Engine::ComponentRegistry::Register<Void>("Void");
    Engine::ComponentRegistry::Register<VoidAdvanced>("VoidAdvanced");
    Engine::ComponentRegistry::Register<VoidController>("VoidController");
}
