#pragma once
// The members of an entry whose keys are known (an object entry's, a component's): each put
// in its key's place among them (see KeyIndex), so they come out in name order without being
// sorted, a name given twice counting once with its last value. Of the keys that are none of
// them, only the first in name order is kept: it is an error, reported where it sorts. Entries
// of one kind mostly give the same keys in the same order: an entry that gives the last one's
// is put in place without looking its keys up.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/content.h"
#include "engine/content_keys.h"

namespace pounce {

template <class Node>
class KnownMembers {
  public:
    struct Member {
        std::string_view key;
        Node value;
    };
    static constexpr std::size_t kNone = KeyIndex::kNone;

    // Layers of an entry, the first on top: an upper layer's member wins over a lower one's,
    // and the key of index `lastLayerOnly` is read from the last layer only.
    void gather(const KeyIndex& keys, std::span<const Node> layers,
                std::size_t lastLayerOnly = kNone) {
        if (layers.size() == 1 && keys_ == &keys && shapeKnown_ && sameShape(layers[0])) return;
        keys_ = &keys;
        shapeKnown_ = layers.size() == 1;
        shapeKeys_.clear();
        shapeIndexes_.clear();
        if (slots_.size() < keys.size()) slots_.resize(keys.size());
        present_.assign((keys.size() + 63) / 64, 0);
        count_ = 0;
        unknown_.reset();
        for (std::size_t l = layers.size(); l-- > 0;) {
            const bool last = l + 1 == layers.size();
            layers[l].eachRawMember([&](std::string_view key, const Node& v) {
                const std::size_t i = keys.find(key);
                if (shapeKnown_) {
                    shapeKeys_.push_back(key);
                    shapeIndexes_.push_back(i);
                }
                if (i == kNone) {
                    if (!unknown_ || keyBefore(key, *unknown_)) unknown_ = key;
                    return;
                }
                if (!last && i == lastLayerOnly) return;
                std::uint64_t& word = present_[i / 64];
                const std::uint64_t bit = std::uint64_t{1} << (i % 64);
                count_ += (word & bit) == 0;
                word |= bit;
                slots_[i] = {key, v};
            });
        }
    }

    // Forgets the last entry's keys: they are views into a text that may be gone.
    void forget() { shapeKnown_ = false; }

    // How many known keys are given.
    std::size_t size() const { return count_; }
    std::optional<Node> find(std::size_t index) const {
        if (!(present_[index / 64] >> (index % 64) & 1)) return std::nullopt;
        return slots_[index].value;
    }

    // f(index, member) for each member in name order, index kNone for the first unknown key;
    // the first error stops it.
    template <class F>
    std::optional<ContentError> each(F&& f) const {
        bool unknownSeen = !unknown_;
        for (std::size_t w = 0; w < present_.size(); ++w)
            for (std::uint64_t bits = present_[w]; bits; bits &= bits - 1) {
                const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                if (!unknownSeen && keyBefore(*unknown_, keys_->name(i))) {
                    unknownSeen = true;
                    if (auto e = f(kNone, Member{*unknown_, Node()})) return e;
                }
                if (auto e = f(i, slots_[i])) return e;
            }
        if (!unknownSeen) return f(kNone, Member{*unknown_, Node()});
        return std::nullopt;
    }

  private:
    // Puts the members of `object` in place when it gives the same keys as the last entry, in
    // the same order: they then fill the same places, and what else was found holds again.
    bool sameShape(const Node& object) {
        std::size_t p = 0;
        bool same = true;
        object.eachRawMember([&](std::string_view key, const Node& v) {
            if (!same || p == shapeKeys_.size() || !sameKey(key, shapeKeys_[p])) {
                same = false;
                return;
            }
            if (const std::size_t i = shapeIndexes_[p++]; i != kNone) slots_[i] = {key, v};
        });
        return same && p == shapeKeys_.size();
    }

    const KeyIndex* keys_ = nullptr;
    std::vector<Member> slots_;           // by key index; valid where present
    std::vector<std::uint64_t> present_;  // a bit per key index
    std::size_t count_ = 0;
    std::optional<std::string_view> unknown_;
    // The keys of the last entry, read from one layer, in the file's order, and where each went.
    bool shapeKnown_ = false;
    std::vector<std::string_view> shapeKeys_;
    std::vector<std::size_t> shapeIndexes_;
};

}  // namespace pounce
