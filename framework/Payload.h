#pragma once

#include "engine/core/Errors.h"

#include <any>
#include <optional>
#include <string>
#include <typeinfo>

namespace Korvel::Events {

// Converts an event payload to the type the listener expects: none for an empty payload, the
// value for one of type T, and InvalidCastError for any other type. Records travel by pointer,
// so T is e.g. `SellAction*` for them.
template <class T> std::optional<T> PayloadAs(const std::any& aData) {
    if (!aData.has_value()) {
        return std::nullopt;
    }
    if (const T* value = std::any_cast<T>(&aData)) {
        return *value;
    }
    throw Engine::InvalidCastError(std::string("payload of type ") + aData.type().name() +
                                   " cannot be cast to " + typeid(T).name());
}

} // namespace Korvel::Events
