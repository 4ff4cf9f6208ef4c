#pragma once
// Command-line validators for numbers: finite, within stated bounds, whole where a count is
// meant. CLI11's own Range lets NaN through (every comparison with it is false) and its integer
// conversion takes any length of digits for a seed.
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/checked_number.h"

namespace desktop {

inline CLI::Validator finite_in(engine::NumberBounds bounds) {
    return CLI::Validator(
        [bounds](std::string& text) {
            std::string error;
            return engine::bounded_number(text, bounds, error) ? std::string() : error;
        },
        fmt::format("finite in [{}, {}]", bounds.min, bounds.max));
}

inline CLI::Validator whole_in(engine::NumberBounds bounds) {
    return CLI::Validator(
        [bounds](std::string& text) {
            std::string error;
            return engine::bounded_whole(text, bounds, error) ? std::string() : error;
        },
        fmt::format("whole in [{}, {}]", bounds.min, bounds.max));
}

inline CLI::Validator decimal_u64() {
    return CLI::Validator(
        [](std::string& text) {
            return engine::decimal_u64(text) ? std::string() : "not a whole number of at most 64 bits: " + text;
        },
        "64-bit unsigned");
}

}  // namespace desktop
