#pragma once
// engine::bit_cast: std::bit_cast where the library has it, else the compiler builtin both GCC
// and clang provide (libc++ 14, the browser toolchain's, lacks the library function).
#include <type_traits>
#if __has_include(<bit>)
#include <bit>
#endif

namespace engine {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "bit_cast needs trivially copyable types");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace engine
