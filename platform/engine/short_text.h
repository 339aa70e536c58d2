#pragma once
// Error messages quote what they were given, but a value can be anything a file or a script
// holds, megabytes included: a quote keeps the first couple of hundred characters and says how
// much it left out.
#include <cstddef>
#include <string>
#include <string_view>

namespace pounce {

inline constexpr std::size_t kQuoteLimit = 200;

// `text` itself when it is at most `limit` bytes; otherwise its first `limit` bytes (never half
// a UTF-8 character) followed by "... (N more bytes)".
std::string shortText(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace pounce
