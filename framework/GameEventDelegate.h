#pragma once

#include <any>
#include <functional>
#include <string>

namespace Korvel::Events {

// A bus listener bound to one object and one of its methods taking (event type, payload):
// `GameEventDelegate::Bind<&Listener::HandleEvents>(this)`. Two delegates are equal when bound
// to the same object and the same method, so a fresh delegate made for the same pair removes the
// one registered earlier.
class GameEventDelegate {
    using Invoker = void (*)(void* aTarget, const std::string& aType, const std::any& aData);

    template <auto aMethod> struct MethodTraits;
    template <class T, void (T::*aMethod)(const std::string&, const std::any&)>
    struct MethodTraits<aMethod> {
        using Class = T;
        // One function per bound method: a delivery makes one indirect call, and the method is
        // known inside it, so the compiler may call it directly or inline it.
        static void Invoke(void* aTarget, const std::string& aType, const std::any& aData) {
            (static_cast<T*>(aTarget)->*aMethod)(aType, aData);
        }
    };

public:
    // What a delivery reads of a delegate, in 16 bytes.
    class Call {
    public:
        // Reads the call before it begins only, so that the call may move or drop it.
        void operator()(const std::string& aType, const std::any& aData) const {
            _invoke(_target, aType, aData);
        }
        // Makes the call do nothing: a list can keep a removed listener's place without a
        // test on every delivery.
        void Silence() { _invoke = &Nothing; }
        bool IsSilenced() const { return _invoke == &Nothing; }

    private:
        friend class GameEventDelegate;
        Call(Invoker aInvoke, void* aTarget) : _invoke(aInvoke), _target(aTarget) {}
        static void Nothing(void*, const std::string&, const std::any&) {}

        Invoker _invoke;
        void* _target;
    };

    template <auto aMethod>
    static GameEventDelegate Bind(typename MethodTraits<aMethod>::Class* aTarget) {
        return GameEventDelegate(Call(&MethodTraits<aMethod>::Invoke, aTarget));
    }

    void operator()(const std::string& aType, const std::any& aData) const { _call(aType, aData); }
    const Call& GetCall() const { return _call; }
    // Consistent with ==: each bound method has its own invoker, so the object and the invoker
    // name the pair.
    std::size_t Hash() const {
        return std::hash<const void*>{}(_call._target) * 31 + std::hash<Invoker>{}(_call._invoke);
    }

    friend bool operator==(const GameEventDelegate& aLeft, const GameEventDelegate& aRight) {
        return aLeft.IsBoundLike(aRight);
    }

private:
    explicit GameEventDelegate(Call aCall) : _call(aCall) {}
    bool IsBoundLike(const GameEventDelegate& aOther) const {
        return _call._target == aOther._call._target && _call._invoke == aOther._call._invoke;
    }

    Call _call;
};

} // namespace Korvel::Events
