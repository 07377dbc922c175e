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
    using Handler = std::function<void(const std::string& aType, const std::any& aData)>;

    template <class T>
    GameEventDelegate(T* aTarget, void (T::*aMethod)(const std::string&, const std::any&))
        : _target(aTarget), _class(typeid(T)),
          _invoke([aTarget, aMethod](const std::string& aType, const std::any& aData) {
              (aTarget->*aMethod)(aType, aData);
          }) {
        static_assert(sizeof(aMethod) <= sizeof(_method));
        std::memcpy(_method.data(), &aMethod, sizeof(aMethod));
    }

    void operator()(const std::string& aType, const std::any& aData) const {
        _invoke(aType, aData);
    }
    const void* Target() const { return _target; }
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
    const void* _target;
    std::type_index _class;
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    Handler _invoke;
};

} // namespace Korvel::Events
