#pragma once
// Literals of the script language: numbers, true, false, null, double-quoted strings with
// escapes, vectors "(x, y, z)" or "(x, y, z, w)", and lists "[1, 2, 3]" of any literals.
#include <string>

#include "engine/result.h"
#include "engine/value.h"

namespace pounce::script {

// Reads the whole of `raw` as one literal, or says why it is none.
Result<Value> parseLiteral(const std::string& raw);

// A finite decimal number as written in a script ("12", "-0.5", "1e3"); whole numbers without
// a point or exponent are integers.
bool parseNumber(const std::string& s, double& out, bool& isInt);

}  // namespace pounce::script
