#pragma once
// The objects of one file by path ("G12/Title"), for resolving the references between them.
// Objects are added in depth-first order, each with its parent and name; a path's first match
// in that order wins. Names stay views into the parsed file, which outlives the compile.
//
// A large scene has tens of thousands of objects and as many references: the index is one
// open-addressed table keyed by (parent, name) holding the first object of each key, and a
// list through the objects that share a key, so indexing allocates two arrays in all.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content_keys.h"

namespace pounce {

class ObjectPaths {
  public:
    static constexpr int kNone = -1;

    // Objects 0, 1, 2... in depth-first order; `parent` is kNone for a root.
    template <class ParentOf, class NameOf>
    void index(std::size_t count, ParentOf&& parentOf, NameOf&& nameOf) {
        objects_.resize(count);
        nextSame_.assign(count, kNone);
        std::size_t slots = 16;
        while (slots < 2 * count)
            slots *= 2;
        slots_.assign(slots, Slot{});
        lastRoot_.reset();
        looked_ = 0;
        for (std::size_t n = 0; n < count; ++n) {
            const int node = static_cast<int>(n);
            objects_[n] = {parentOf(node), nameOf(node)};
            Slot& s = slotFor(objects_[n].parent, objects_[n].name);
            if (s.first == kNone)
                s.first = node;
            else
                nextSame_[static_cast<std::size_t>(s.last)] = node;
            s.last = node;
        }
    }

    // The first object, in depth-first order, whose path from a root is `path`; kNone if none.
    // Many objects of a file point at one ("G12/Title" from each of its group), among
    // references to others: the last few paths looked up are kept with their answers.
    int find(std::string_view path) const {
        for (std::size_t i = 0; i < std::min(looked_, recent_.size()); ++i)
            if (sameKey(recent_[i].first, path)) return recent_[i].second;
        const int found = match(kNone, path);
        recent_[looked_++ % recent_.size()] = {path, found};
        return found;
    }

  private:
    struct Slot {
        int first = kNone;
        int last = kNone;
    };

    struct Object {
        int parent = kNone;
        std::string_view name;
    };

    // FNV-1a over the name and the parent (names are short, and this needs no call), mixed
    // so that the low bits, which pick the slot, depend on all of them: names like "O12" under
    // a hundred parents would otherwise crowd into runs.
    static std::size_t hashOf(int parent, std::string_view name) {
        std::uint64_t h = 14695981039346656037ull ^ static_cast<std::uint32_t>(parent);
        for (const char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(h ^ (h >> 33));
    }
    bool holds(const Slot& s, int parent, std::string_view name) const {
        const Object& o = objects_[static_cast<std::size_t>(s.first)];
        return o.parent == parent && sameKey(o.name, name);
    }
    Slot& slotFor(int parent, std::string_view name) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hashOf(parent, name) & mask;; i = (i + 1) & mask)
            if (slots_[i].first == kNone || holds(slots_[i], parent, name)) return slots_[i];
    }
    int firstOf(int parent, std::string_view name) const {
        if (slots_.empty()) return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hashOf(parent, name) & mask;; i = (i + 1) & mask) {
            if (slots_[i].first == kNone) return kNone;
            if (holds(slots_[i], parent, name)) return slots_[i].first;
        }
    }

    // Down from `parent`, children of each name in the order they were added: the first full
    // match found this way is the first in depth-first order. Names that many objects share
    // (every group's "Title") cost nothing more than unique ones.
    int match(int parent, std::string_view rest) const {
        std::size_t slash = 0;  // names are short: no call to find the end of one
        while (slash < rest.size() && rest[slash] != '/')
            ++slash;
        if (slash == rest.size()) slash = std::string_view::npos;
        const std::string_view name = rest.substr(0, slash);
        const int first = parent == kNone ? rootNamed(name) : firstOf(parent, name);
        if (slash == std::string_view::npos) return first;
        for (int child = first; child != kNone; child = nextSame_[static_cast<std::size_t>(child)])
            if (const int found = match(child, rest.substr(slash + 1)); found != kNone)
                return found;
        return kNone;
    }

    // References mostly come in runs that start from the same root ("G12/..."): the last
    // root looked up is kept.
    int rootNamed(std::string_view name) const {
        if (!lastRoot_ || !sameKey(lastRoot_->first, name))
            lastRoot_.emplace(name, firstOf(kNone, name));
        return lastRoot_->second;
    }

    mutable std::optional<std::pair<std::string_view, int>> lastRoot_;
    mutable std::array<std::pair<std::string_view, int>, 4> recent_{};
    mutable std::size_t looked_ = 0;  // paths looked up since the index was made
    std::vector<Slot> slots_;
    std::vector<Object> objects_;
    std::vector<int> nextSame_;  // the next object of the same parent and name
};

}  // namespace pounce
