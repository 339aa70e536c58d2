/*
 * Narrows 64-bit integers and doubles to int, float or a frame count, testing the range before
 * each cast. The Value overloads pick out the number and hand it to the plain ones. On any result
 * but Fits, `out` keeps its old value.
 */
#include "engine/number_range.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/value.h"

namespace pounce {

namespace {
// A double holds both int limits exactly, so comparing against them involves no rounding.
constexpr double kIntMin = static_cast<double>(std::numeric_limits<int>::min());
constexpr double kIntMax = static_cast<double>(std::numeric_limits<int>::max());
constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
}  // namespace

NumberFit intFrom(std::int64_t v, int& out) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return NumberFit::OutOfRange;
    out = static_cast<int>(v);
    return NumberFit::Fits;
}

NumberFit intFrom(double d, int& out) {
    // 2.5 and NaN are WrongKind; an infinity equals its own truncation, so it passes here and ends
    // as OutOfRange below.
    if (std::isnan(d) || d != std::trunc(d)) return NumberFit::WrongKind;
    // Compared as doubles before any cast: casting a double beyond int is undefined.
    if (!(d >= kIntMin && d <= kIntMax)) return NumberFit::OutOfRange;
    out = static_cast<int>(d);
    return NumberFit::Fits;
}

NumberFit floatFrom(double d, float& out) {
    if (!std::isfinite(d) || std::fabs(d) > kFloatMax) return NumberFit::OutOfRange;
    out = static_cast<float>(d);
    return NumberFit::Fits;
}

NumberFit frameCountFrom(double seconds, double frameTime, std::int64_t& out) {
    // The small slack absorbs division error: a quotient of 3.0000000000000004 gives 3 frames, not
    // 4.
    const double frames = std::ceil(seconds / frameTime - 1e-9);
    // 2^63 is exactly a double; every double below it converts.
    constexpr double kCountEnd = 9223372036854775808.0;
    if (std::isnan(frames) || !(frames < kCountEnd)) return NumberFit::OutOfRange;
    // Negative counts, even minus infinity, become 0 without being cast.
    out = frames > 0 ? static_cast<std::int64_t>(frames) : 0;
    return NumberFit::Fits;
}

NumberFit intFrom(const Value& v, int& out) {
    if (v.isInt()) return intFrom(v.asInt(), out);
    if (v.isFloat()) return intFrom(v.asNumber(), out);
    return NumberFit::WrongKind;
}

NumberFit floatFrom(const Value& v, float& out) {
    if (!v.isNumber()) return NumberFit::WrongKind;
    return floatFrom(v.asNumber(), out);
}

std::string intRangeError(const std::string& number) {
    return fmt::format("{} is out of range for an int ({} to {})", number,
                       std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

std::string floatRangeError(const std::string& number) {
    // `{:g}` prints the limit as 3.40282e+38.
    return fmt::format("{} is out of range for a float (at most {:g} either way)", number,
                       kFloatMax);
}

}  // namespace pounce
