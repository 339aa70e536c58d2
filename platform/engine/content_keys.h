#pragma once
// Comparing keys, and the keys one kind of entry may give (an object entry's, a component
// type's fields) in name order, each found by its index there: the compiler puts a member in
// its key's place and finds its reader by the index, so a file of ten thousand objects sorts
// no keys and compares few strings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace pounce {

// Keys are short: these compare them a word at a time, without a call into the C library.
inline bool sameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const auto word = [](const char* p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    if (n >= 8)  // the first eight bytes and the last eight, overlapping
        return word(a.data(), std::uint64_t{}) == word(b.data(), std::uint64_t{}) &&
               word(a.data() + n - 8, std::uint64_t{}) == word(b.data() + n - 8, std::uint64_t{});
    if (n >= 4)  // four and four, overlapping
        return word(a.data(), std::uint32_t{}) == word(b.data(), std::uint32_t{}) &&
               word(a.data() + n - 4, std::uint32_t{}) == word(b.data() + n - 4, std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
inline bool keyBefore(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}

class KeyIndex {
  public:
    KeyIndex() = default;
    // `names` must come in name order, each once.
    explicit KeyIndex(std::vector<std::string_view> names) : names_(std::move(names)) {
        for (std::size_t i = 1; i < names_.size(); ++i)
            if (!keyBefore(names_[i - 1], names_[i]))
                throw std::logic_error("a key index needs names in order, each once");
        std::size_t slots = 8;
        while (slots < 2 * names_.size())
            slots *= 2;
        slots_.assign(slots, kEmpty);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            std::size_t s = hashOf(names_[i]) & (slots - 1);
            while (slots_[s] != kEmpty)
                s = (s + 1) & (slots - 1);
            slots_[s] = static_cast<std::uint32_t>(i);
        }
    }

    static constexpr std::size_t kNone = ~std::size_t{0};

    std::size_t size() const { return names_.size(); }
    std::string_view name(std::size_t i) const { return names_[i]; }
    // The index of `key` among the names, or kNone.
    std::size_t find(std::string_view key) const {
        const std::size_t mask = slots_.size() - 1;
        if (!slots_.empty())
            for (std::size_t s = hashOf(key) & mask; slots_[s] != kEmpty; s = (s + 1) & mask)
                if (sameKey(names_[slots_[s]], key)) return slots_[s];
        return kNone;
    }

  private:
    static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

    // Keys are short and differ in their length and ends: four bytes say enough.
    static std::size_t hashOf(std::string_view key) {
        if (key.empty()) return 0;
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
        const std::uint64_t h = key.size() | at(0) << 8 | at(key.size() - 1) << 16 |
                                std::uint64_t{at(key.size() / 2)} << 24;
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 40);
    }

    std::vector<std::string_view> names_;
    std::vector<std::uint32_t> slots_;  // index into names_, open addressing
};

}  // namespace pounce
