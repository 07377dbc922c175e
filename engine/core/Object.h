#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Engine {

// Whether an object still exists, asked without keeping it: two numbers, cheap to copy and to
// ask. A default one never holds.
class AliveToken {
public:
    AliveToken() = default;
    bool IsAlive() const;

private:
    friend class Object;
    AliveToken(std::uint32_t aSlot, std::uint64_t aId) : _slot(aSlot), _id(aId) {}
    std::uint32_t _slot = 0;
    std::uint64_t _id = 0; // instance ids start at 1, so 0 never matches
};

// Base of everything the scene owns (objects and components). Each object has a process-wide
// unique id and a liveness slot: `Ref<T>` keeps an AliveToken, so every reference reads as
// none once the object is gone. Objects are neither copyable nor movable: their address is
// their identity.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t InstanceId() const { return _instanceId; }
    // The name shown in logs; a component answers with its object's name.
    virtual const std::string& Name() const = 0;
    // For handles that must not keep the object.
    Engine::AliveToken AliveToken() const { return {_aliveSlot, _instanceId}; }
    // Objects and components made and not yet destroyed, process-wide: a leak shows as growth.
    static std::size_t LiveCount();

private:
    friend class AliveToken;
    // The instance id of each slot's current object, 0 for a free slot; slots are reused, ids
    // never, so a token of a destroyed object stays false. Grown by Object's constructor.
    static inline std::uint64_t* gSlotIds = nullptr;

    std::uint64_t _instanceId;
    std::uint32_t _aliveSlot;
};

inline bool AliveToken::IsAlive() const {
    return _id != 0 && Object::gSlotIds[_slot] == _id;
}

} // namespace Engine
