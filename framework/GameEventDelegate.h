#pragma once

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>

namespace Korvel::Events {

// A bus listener bound to one object and one of its methods taking (event type, payload).
// Two delegates are equal when bound to the same object and the same method, so a fresh
// delegate made for the same pair removes the one registered earlier.
class GameEventDelegate {
public:
    template <class T>
    GameEventDelegate(T* aTarget, void (T::*aMethod)(const std::string&, const std::any&))
        : _invoke(&Invoke<T>), _target(aTarget), _class(typeid(T)) {
        static_assert(sizeof(aMethod) <= sizeof(_method));
        std::memcpy(_method.data(), &aMethod, sizeof(aMethod));
    }

    // Reads the delegate before the call only, so that the call may move or drop it.
    void operator()(const std::string& aType, const std::any& aData) const {
        _invoke(_target, _method, aType, aData);
    }
    const void* Target() const { return _target; }
    // Makes the call do nothing (equality and hash stay): a list can keep a removed listener's
    // place without a test on every delivery.
    void Silence() { _invoke = &Nothing; }
    bool IsSilenced() const { return _invoke == &Nothing; }
    // Consistent with ==: the object, the class and the method.
    std::size_t Hash() const {
        std::size_t hash = std::hash<const void*>{}(_target) ^ (_class.hash_code() << 1);
        for (unsigned char byte : _method) {
            hash = hash * 31 + byte;
        }
        return hash;
    }

    friend bool operator==(const GameEventDelegate& aLeft, const GameEventDelegate& aRight) {
        return aLeft._target == aRight._target && aLeft._class == aRight._class &&
               aLeft._method == aRight._method;
    }

private:
    // The call through a plain function pointer that knows T: no function object to reach
    // through the heap on every delivery.
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Invoker = void (*)(const void* aTarget, MethodBytes aMethod, const std::string& aType,
                             const std::any& aData);
    template <class T>
    static void Invoke(const void* aTarget, MethodBytes aMethod, const std::string& aType,
                       const std::any& aData) {
        void (T::*method)(const std::string&, const std::any&);
        std::memcpy(&method, aMethod.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(aTarget))->*method)(aType, aData);
    }

    static void Nothing(const void*, MethodBytes, const std::string&, const std::any&) {}

    // What a call reads comes first.
    Invoker _invoke;
    const void* _target;
    MethodBytes _method{};
    std::type_index _class;
};

} // namespace Korvel::Events
