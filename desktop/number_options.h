#pragma once
// Command-line validators for numbers: finite, within stated bounds, whole where a count is
// meant. CLI11's own Range lets NaN through (every comparison with it is false) and its integer
// conversion takes any length of digits for a seed.
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/checked_number.h"

namespace desktop {

// Whole: a count, so a fraction is refused too.
inline CLI::Validator number_in(engine::NumberBounds bounds, bool whole) {
    return CLI::Validator(
        [bounds, whole](std::string& text) {
            std::string error;
            const bool ok = whole ? engine::bounded_whole(text, bounds, error).has_value()
                                  : engine::bounded_number(text, bounds, error).has_value();
            return ok ? std::string() : error;
        },
        fmt::format("{} in [{}, {}]", whole ? "whole" : "finite", bounds.min, bounds.max));
}

inline CLI::Validator finite_in(engine::NumberBounds bounds) { return number_in(bounds, false); }
inline CLI::Validator whole_in(engine::NumberBounds bounds) { return number_in(bounds, true); }

inline CLI::Validator decimal_u64() {
    return CLI::Validator(
        [](std::string& text) {
            return engine::decimal_u64(text) ? std::string() : "not a whole number of at most 64 bits: " + text;
        },
        "64-bit unsigned");
}

}  // namespace desktop
