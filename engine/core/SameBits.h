#pragma once

#include <cstring>
#include <type_traits>

namespace Engine {

// Equal bit for bit: what a remembered result is keyed on, so that it is exactly the one a fresh
// computation would give (-0 and 0 may lead to different results, a NaN must match itself).
template <class T>
requires std::is_trivially_copyable_v<T>
bool SameBits(const T& aLeft, const T& aRight) {
    return std::memcmp(&aLeft, &aRight, sizeof(T)) == 0;
}

} // namespace Engine
