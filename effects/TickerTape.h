#pragma once

// SEED: the scene props' owner replaces this file.

#include "engine/Component.h"

// The news ticker: a texture that scrolls sideways while its object is active.
class TickerTape : public Engine::Behaviour {};
