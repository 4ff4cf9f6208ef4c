#pragma once
// engine::from_chars for a double, with std::from_chars' rules (no leading blank or '+', no hex
// prefix, "inf" and "nan" taken, the locale ignored), on every toolchain: libc++ 14, the browser
// toolchain's, has no floating-point std::from_chars, so this one way parses on both builds.
#include <charconv>
#include <system_error>

namespace engine {

std::from_chars_result from_chars(const char* first, const char* last, double& value);

}  // namespace engine
