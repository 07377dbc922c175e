/*
 * Numbers constructed objects upward from 1 and gives each a shared marker byte.
 */
#include "engine/Object.h"

namespace Engine {

namespace {
std::uint64_t gNextInstanceId = 1;
}

Object::Object() : _instanceId(gNextInstanceId++), _alive(std::make_shared<char>(0)) {}

Object::~Object() = default;

} // namespace Engine
