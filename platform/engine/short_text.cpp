#include "engine/short_text.h"

#include <fmt/format.h>

namespace pounce {

std::string shortText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Back up over continuation bytes so the cut falls between two characters.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return fmt::format("{}... ({} more bytes)", text.substr(0, cut), text.size() - cut);
}

}  // namespace pounce
