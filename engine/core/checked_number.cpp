/*
 * Turns typed text into numbers through a chain of stricter checks: finite_number parses and
 * refuses leftovers, bounded_number adds the range, bounded_whole adds the refusal of fractions. A
 * failure in one layer goes up through the next as nullopt, with the error text set by the layer
 * that refused. decimal_u64 stands apart, because a double holds every integer exactly only up to
 * 2^53.
 */
#include "engine/core/checked_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace engine {

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<double> finite_number(std::string_view text) {
    text = trim_blanks(text);
    if (text.empty()) return std::nullopt;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // "12x" stops short of the end and "1e999" overflows to infinity, so both are refused.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> bounded_number(std::string_view text, NumberBounds bounds, std::string& error) {
    const auto d = finite_number(text);
    if (!d) {
        error = fmt::format("not a finite number: \"{}\"", trim_blanks(text));
        return std::nullopt;
    }
    if (!(*d >= bounds.min && *d <= bounds.max)) {
        error = fmt::format("out of range [{}, {}]: {}", bounds.min, bounds.max, trim_blanks(text));
        return std::nullopt;
    }
    return d;
}

std::optional<int64_t> bounded_whole(std::string_view text, NumberBounds bounds, std::string& error) {
    const auto d = bounded_number(text, bounds, error);
    if (!d) return std::nullopt;
    if (std::trunc(*d) != *d) {
        error = fmt::format("not a whole number: {}", trim_blanks(text));
        return std::nullopt;
    }
    // Every bound in use is far inside the int64 range, so this conversion is exact.
    return static_cast<int64_t>(*d);
}

std::optional<uint64_t> decimal_u64(std::string_view text) {
    uint64_t v = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars on an unsigned type takes no sign or blank, and 2^64 comes back as out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace engine
