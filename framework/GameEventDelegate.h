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
    // Stands for the listener's class in a stored call. Under the Itanium C++ ABI, which every
    // platform we build for uses, a pointer to a member function has one form whatever its
    // class: the function (or its virtual table slot) and the adjustment of `this`. A delivery
    // therefore calls through the member pointer itself, one indirect call per listener, with no
    // function in between that knows the class. Left incomplete so that the compiler assumes
    // nothing of the class (such as having no virtual functions) when it makes the call.
    class AnyListener;
    using Method = void (AnyListener::*)(const std::string&, const std::any&);

    // Where a silenced call goes.
    struct Silent {
        void Ignore(const std::string&, const std::any&) {}
    };

public:
    // What a delivery reads of a delegate: the object and the method, without the class that
    // only equality needs.
    class Call {
    public:
        // Reads the call before it begins only, so that the call may move or drop it.
        void operator()(const std::string& aType, const std::any& aData) const {
            (_target->*_method)(aType, aData);
        }
        // Makes the call do nothing: a list can keep a removed listener's place without a
        // test on every delivery.
        void Silence() {
            _target = reinterpret_cast<AnyListener*>(&kSilent);
            _method = SilentMethod();
        }
        bool IsSilenced() const { return _method == SilentMethod(); }

    private:
        friend class GameEventDelegate;
        template <class T>
        Call(T* aTarget, void (T::*aMethod)(const std::string&, const std::any&))
            : _target(reinterpret_cast<AnyListener*>(aTarget)),
              _method(reinterpret_cast<Method>(aMethod)) {
            static_assert(sizeof(aMethod) == sizeof(Method));
        }
        static Method SilentMethod() { return reinterpret_cast<Method>(&Silent::Ignore); }

        static inline Silent kSilent;
        AnyListener* _target;
        Method _method;
    };

    template <class T>
    GameEventDelegate(T* aTarget, void (T::*aMethod)(const std::string&, const std::any&))
        : _call(aTarget, aMethod), _class(typeid(T)) {}

    void operator()(const std::string& aType, const std::any& aData) const { _call(aType, aData); }
    const Call& GetCall() const { return _call; }
    // Consistent with ==: the object, the class and the method.
    std::size_t Hash() const {
        std::size_t hash = std::hash<const void*>{}(_call._target) ^ (_class.hash_code() << 1);
        std::array<unsigned char, sizeof(Method)> method;
        std::memcpy(method.data(), &_call._method, sizeof(Method));
        for (unsigned char byte : method) {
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

    Call _call;
    std::type_index _class;
};

} // namespace Korvel::Events
