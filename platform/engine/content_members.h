#pragma once
// The members of the objects a compile is inside whose keys are not known ahead (a scene file's
// top, a record, a listener; object entries and components have known keys, see
// content_known_members.h), in name order, a name given twice counting once with its last value
// (the order every content error is found in). They are gathered into one stack the whole
// compile shares: nested objects stack theirs above it and release them when done.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/content_keys.h"

namespace pounce {

template <class Node>
class MemberStack {
  public:
    struct Member {
        std::string_view key;
        Node value;
    };

    // The members of one object for as long as it lives. Entries are read by value: a nested object
    // may grow the stack.
    class Frame {
      public:
        explicit Frame(MemberStack& stack) : stack_(stack), begin_(stack.items_.size()) {}
        ~Frame() {
            stack_.items_.erase(stack_.items_.begin() + offset(begin_), stack_.items_.end());
        }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

        // One object's members.
        void gather(const Node& object) {
            object.eachRawMember([&](std::string_view key, const Node& v) {
                stack_.items_.push_back({key, v});
            });
            sortKeepingLast(begin_);
            end_ = stack_.items_.size();
        }
        std::size_t size() const { return end_ - begin_; }
        Member operator[](std::size_t i) const { return stack_.items_[begin_ + i]; }
        std::optional<Node> find(std::string_view key) const {
            for (std::size_t i = begin_; i < end_; ++i)
                if (sameKey(stack_.items_[i].key, key)) return stack_.items_[i].value;
            return std::nullopt;
        }

      private:
        // Sorts the members from `from` on by name, stable, and keeps the last of each name.
        void sortKeepingLast(std::size_t from) {
            auto& items = stack_.items_;
            const std::size_t n = items.size() - from;
            Member* first = items.data() + from;
            if (n <= 16) {  // a handful, by insertion: in place, one pass when already in order
                for (std::size_t i = 1; i < n; ++i) {
                    const Member m = first[i];
                    std::size_t k = i;
                    for (; k > 0 && byKey(m, first[k - 1]); --k)
                        first[k] = first[k - 1];
                    first[k] = m;
                }
            } else {
                std::stable_sort(first, first + n, byKey);
            }
            std::size_t twice = 1;
            while (twice < n && !sameKey(first[twice].key, first[twice - 1].key))
                ++twice;
            if (twice >= n) return;  // no name given twice, the common case
            std::size_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (i + 1 < n && sameKey(first[i + 1].key, first[i].key))
                    continue;  // a later one wins
                first[kept++] = first[i];
            }
            items.erase(items.begin() + offset(from + kept), items.end());
        }

        static std::ptrdiff_t offset(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

        MemberStack& stack_;
        std::size_t begin_;
        std::size_t end_ = begin_;
    };

  private:
    static bool byKey(const Member& a, const Member& b) { return keyBefore(a.key, b.key); }

    std::vector<Member> items_;
};

}  // namespace pounce
