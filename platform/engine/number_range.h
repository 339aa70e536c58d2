#pragma once
// Numbers from content, scripts and the store are 64-bit integers or doubles; the game's
// fields are int and float. Every narrowing goes through these checks, so a value that does
// not fit is refused instead of wrapping (4294967296 as 0), turning infinite (1e300 as a
// float) or being undefined (1e300 as an int).
#include <cstdint>
#include <string>

namespace pounce {

class Value;

enum class NumberFit { Fits, WrongKind, OutOfRange };

// An integer, or a double with no fraction, that lies within int.
NumberFit intFrom(std::int64_t v, int& out);
NumberFit intFrom(double d, int& out);
// A finite double within float's range (rounded to the nearest float).
NumberFit floatFrom(double d, float& out);
// The whole frames of `frameTime` seconds that `seconds` take, rounded up (0 for no time or
// less): OutOfRange for a NaN or a count beyond int64, never a cast that overflows.
NumberFit frameCountFrom(double seconds, double frameTime, std::int64_t& out);

// The same for a Value: WrongKind unless it is a number (a whole one for int).
NumberFit intFrom(const Value& v, int& out);
NumberFit floatFrom(const Value& v, float& out);

// "4294967296 is out of range for an int (-2147483648 to 2147483647)", for error messages.
std::string intRangeError(const std::string& number);
std::string floatRangeError(const std::string& number);

}  // namespace pounce
