#pragma once

// The coroutine names the engine uses. Debian's emscripten ships a libc++ that has only the
// coroutine TS header: there they are mapped from std::experimental, and the compiler's notice
// that the TS support goes away in a later release is silenced for the including file.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
