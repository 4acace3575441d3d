#pragma once
// <coroutine>, or, where the standard library has coroutines only in std::experimental (libc++
// 13, the browser build's), the same names brought from there into std, so the rest of the code
// spells them one way.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
