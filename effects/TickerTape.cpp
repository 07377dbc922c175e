// SEED: replaced by the scene props' owner.
#include "effects/TickerTape.h"

#include "engine/ComponentRegistry.h"

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<TickerTape>("TickerTape");
}
