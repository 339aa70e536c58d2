#pragma once
// Literals of the script language: numbers, true, false, null, double-quoted strings with
// escapes, vectors "(x, y, z)" or "(x, y, z, w)", and lists "[1, 2, 3]" of any literals.
#include <string>

#include "engine/value.h"

namespace pounce::script {

// Reads the whole of `raw` as one literal; false (with `error` when given) otherwise.
bool parseLiteral(const std::string& raw, Value& out, std::string* error = nullptr);

// A finite decimal number as written in a script ("12", "-0.5", "1e3"); whole numbers without
// a point or exponent are integers.
bool parseNumber(const std::string& s, double& out, bool& isInt);

}  // namespace pounce::script
