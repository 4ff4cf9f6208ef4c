#pragma once
// The coroutine types under one name, engine::co. GCC 12 and clang 16+ have <coroutine>; the
// browser toolchain's libc++ 14 has only <experimental/coroutine>, which clang 14 also looks up
// for co_await. Code names engine::co::coroutine_handle and friends, never std:: directly.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
