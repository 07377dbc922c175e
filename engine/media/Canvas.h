#pragma once

#include "engine/core/Component.h"

namespace Engine {

// The root of a UI overlay; a disabled canvas draws nothing of its elements.
class Canvas : public Behaviour {};

} // namespace Engine
