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
    // The call through a plain function pointer that knows T: no function object to reach
    // through the heap on every delivery.
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    using Invoker = void (*)(const void* aTarget, MethodBytes aMethod, const std::string& aType,
                             const std::any& aData);

public:
    // What a delivery reads of a delegate, in 32 bytes: the call, without the class that only
    // equality needs.
    class Call {
    public:
        // Reads the call before it begins only, so that the call may move or drop it.
        void operator()(const std::string& aType, const std::any& aData) const {
            _invoke(_target, _method, aType, aData);
        }
        // Makes the call do nothing: a list can keep a removed listener's place without a
        // test on every delivery.
        void Silence() { _invoke = &Nothing; }
        bool IsSilenced() const { return _invoke == &Nothing; }

    private:
        friend class GameEventDelegate;
        Call(Invoker aInvoke, const void* aTarget) : _invoke(aInvoke), _target(aTarget) {}

        Invoker _invoke;
        const void* _target;
        MethodBytes _method{};
    };

    template <class T>
    GameEventDelegate(T* aTarget, void (T::*aMethod)(const std::string&, const std::any&))
        : _call(&Invoke<T>, aTarget), _class(typeid(T)) {
        static_assert(sizeof(aMethod) <= sizeof(_call._method));
        std::memcpy(_call._method.data(), &aMethod, sizeof(aMethod));
    }

    void operator()(const std::string& aType, const std::any& aData) const { _call(aType, aData); }
    const Call& GetCall() const { return _call; }
    const void* Target() const { return _call._target; }
    // Consistent with ==: the object, the class and the method.
    std::size_t Hash() const {
        std::size_t hash = std::hash<const void*>{}(_call._target) ^ (_class.hash_code() << 1);
        for (unsigned char byte : _call._method) {
            hash = hash * 31 + byte;
        }
        return hash;
    }

    friend bool operator==(const GameEventDelegate& aLeft, const GameEventDelegate& aRight) {
        return aLeft.IsBoundLike(aRight);
    }

private:
    bool IsBoundLike(const GameEventDelegate& aOther) const {
        return _call._target == aOther._call._target && _class == aOther._class &&
               _call._method == aOther._call._method;
    }

    template <class T>
    static void Invoke(const void* aTarget, MethodBytes aMethod, const std::string& aType,
                       const std::any& aData) {
        void (T::*method)(const std::string&, const std::any&);
        std::memcpy(&method, aMethod.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(aTarget))->*method)(aType, aData);
    }

    static void Nothing(const void*, MethodBytes, const std::string&, const std::any&) {}

    Call _call;
    std::type_index _class;
};

} // namespace Korvel::Events
