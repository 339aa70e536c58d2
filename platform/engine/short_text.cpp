/*
 * Makes arbitrary text fit to print in messages: long input is cut on a character boundary, then
 * control bytes in what remains are escaped.
 */
#include "engine/short_text.h"

#include <fmt/format.h>

namespace pounce {

bool isControlByte(char c, bool keepLayout) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as below 0x20
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (keepLayout && (c == '\n' || c == '\r' || c == '\t')) return false;
    return u < 0x20 || u == 0x7f;
}

std::string printable(std::string_view text, bool keepLayout) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!isControlByte(c, keepLayout)) {
            out += c;
            continue;
        }
        constexpr char kHex[] = "0123456789abcdef";
        const auto u = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[u >> 4];
        out += kHex[u & 0xf];
    }
    return out;
}

std::string shortText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return printable(text);
    std::size_t cut = limit;
    // Back up over continuation bytes so the cut falls between two characters.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // With limit 2, "aé" (3 bytes) cuts at 1 and reports 2 more bytes.
    return fmt::format("{}... ({} more bytes)", printable(text.substr(0, cut)), text.size() - cut);
}

}  // namespace pounce
