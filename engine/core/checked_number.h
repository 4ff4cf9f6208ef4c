#pragma once
// Numbers typed by a person (script lines, command-line flags): parsed, refused when they are
// not finite, and range-checked before any conversion, so that no text can reach an
// undefined float-to-integer conversion or a count that never ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct NumberBounds {
    double min;
    double max;
};

// Bounds that the script runner and the command line share.
// Game time one command or one run may ask for: a day.
constexpr NumberBounds run_seconds_bounds{0.0, 86400.0};
// Frames one command or one run may ask for: a day at 100 frames a second.
constexpr NumberBounds run_frames_bounds{0.0, 8640000.0};
constexpr NumberBounds time_scale_bounds{0.0, 100.0};
constexpr NumberBounds int32_bounds{-2147483648.0, 2147483647.0};
constexpr NumberBounds float_bounds{-3.4028234663852886e38, 3.4028234663852886e38};
constexpr NumberBounds index_bounds{0.0, 2147483647.0};

// A finite number in the whole text (leading and trailing blanks allowed), else nullopt.
std::optional<double> finite_number(std::string_view text);

// The number in `text` if it is finite and within `bounds`; else nullopt and `error` says why
// ("not a number: ...", "out of range [a, b]: ...").
std::optional<double> bounded_number(std::string_view text, NumberBounds bounds, std::string& error);

// The same for whole numbers: a fraction is refused. Within `bounds` the result converts to
// int32_t or long without overflow whenever the bounds fit that type.
std::optional<int64_t> bounded_whole(std::string_view text, NumberBounds bounds, std::string& error);

// An unsigned decimal of at most 64 bits, digits only ("007" is 7); else nullopt.
std::optional<uint64_t> decimal_u64(std::string_view text);

}  // namespace engine
