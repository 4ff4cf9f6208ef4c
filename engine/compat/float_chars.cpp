/*
 * Parses a double in two passes: a scan finds the longest prefix shaped like a number, then strtod
 * converts a copy of just that prefix. The scan decides what is accepted and where the returned
 * end pointer stands. On any error the caller's `value` is left as it was.
 */
#include "engine/compat/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must be lower case, since only the text is folded.
bool starts_with_word(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || lower(*p) != *word) return false;
    return true;
}

// The end of the longest prefix that std::from_chars (general format) would read, or first.
const char* number_end(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (starts_with_word(p, last, "inf")) {
        p += 3;
        if (starts_with_word(p, last, "inity")) p += 5;
        return p;
    }
    if (starts_with_word(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (is_digit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
            // Without the closing bracket, "nan(ab" ends after "nan".
            if (q != last && *q == ')') p = q + 1;
        }
        return p;
    }
    const char* digits = p;
    while (p != last && is_digit(*p)) ++p;
    size_t count = static_cast<size_t>(p - digits);
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && is_digit(*p)) ++p;
        count += static_cast<size_t>(p - frac);
    }
    // Digits on either side of the point suffice: "5." and ".5" pass, "-" and "." do not.
    if (count == 0) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exp_digits = q;
        while (q != last && is_digit(*q)) ++q;
        if (q != exp_digits) p = q;  // an exponent without digits is not part of the number
    }
    return p;
}

}  // namespace

std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* end = number_end(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string and reads hex and blanks that the scan above has ruled out.
    const std::string text(first, end);
    // strtod never clears errno, so a stale ERANGE would make a plain "0" or "inf" look out of
    // range.
    errno = 0;
    char* parsed_end = nullptr;
    const double d = std::strtod(text.c_str(), &parsed_end);
    if (parsed_end != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // ERANGE may also accompany a tiny nonzero result, which is kept; only overflow to infinity
    // and underflow to zero are refused.
    if (errno == ERANGE && (std::isinf(d) || d == 0.0)) return {end, std::errc::result_out_of_range};
    value = d;
    return {end, std::errc()};
}

}  // namespace engine
