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
// a UTF-8 character) followed by "... (N more bytes)". Control bytes come out as in printable().
std::string shortText(std::string_view text, std::size_t limit = kQuoteLimit);

// Text from a file, a script or the command line, safe to show: every control byte (below 0x20,
// and 0x7f) is written as \xHH, so a name holding ESC [2J cannot clear a terminal or move its
// cursor. With `keepLayout`, line breaks and tabs (\n \r \t) pass as they are (whole messages
// written to a terminal).
std::string printable(std::string_view text, bool keepLayout = false);
bool isControlByte(char c, bool keepLayout = false);

}  // namespace pounce
