#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

// Base of everything the scene owns (objects and components). Each object has a process-wide
// unique id and a liveness token: `Ref<T>` holds the token weakly, so every reference reads as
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
    // The weak side of the liveness token, for handles that must not keep the object.
    std::weak_ptr<const void> AliveToken() const { return _alive; }
    // Objects and components made and not yet destroyed, process-wide: a leak shows as growth.
    static std::size_t LiveCount();

private:
    std::uint64_t _instanceId;
    std::shared_ptr<const void> _alive;
};

} // namespace Engine
