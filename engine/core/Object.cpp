#include "engine/core/Object.h"

namespace Engine {

namespace {
std::uint64_t gNextInstanceId = 1;
std::size_t gLiveCount = 0;
} // namespace

Object::Object() : _instanceId(gNextInstanceId++), _alive(std::make_shared<char>(0)) {
    ++gLiveCount;
}

Object::~Object() {
    --gLiveCount;
}

std::size_t Object::LiveCount() {
    return gLiveCount;
}

} // namespace Engine
