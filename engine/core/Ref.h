#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <type_traits>

namespace Engine {

// A weak handle to a scene object or component: reads as none (false, nullptr) as soon as the
// object has been destroyed. Never keep a raw pointer across frames; keep a Ref and check it.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* aObject) : _object(aObject) {
        if (aObject) {
            _alive = static_cast<const Object*>(aObject)->AliveToken();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& aOther) : Ref(aOther.Get()) {}

    // The object, or nullptr when unset or destroyed.
    T* Get() const { return _alive.IsAlive() ? _object : nullptr; }
    // The object; throws MissingObjectError when unset or destroyed.
    T& operator*() const { return Require(); }
    T* operator->() const { return &Require(); }
    explicit operator bool() const { return Get() != nullptr; }

    T& Require() const {
        T* object = Get();
        if (!object) {
            throw MissingObjectError("reference to a missing object (unset or destroyed)");
        }
        return *object;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* _object = nullptr;
    AliveToken _alive;
};

} // namespace Engine
