#pragma once
// A list inside a blueprint. A large scene's blueprint holds tens of thousands of small lists
// (each object's components, each component's fields); they take their room from the arena of
// the blueprint they belong to, in the order the compiler makes them, instead of one
// allocation each. A list is sized once, when the compiler knows how long it will be, and
// only read after that. Entries are plain data that need no destroying (strings are views
// into the arena), so a blueprint is dropped by its arena giving all its room back at once,
// without a walk through its objects.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace pounce {

// Blueprints' arenas: room taken in growing blocks, given back only with the arena. A large
// scene takes tens of thousands of small pieces: each is a bump of an offset in the block at
// hand, inline, with no call.
class BlueprintArena {
  public:
    BlueprintArena() = default;
    BlueprintArena(const BlueprintArena&) = delete;
    BlueprintArena& operator=(const BlueprintArena&) = delete;

    [[gnu::always_inline]] void* allocate(std::size_t bytes, std::size_t align) {
        const std::size_t at = (used_ + align - 1) & ~(align - 1);
        if (at > room_ || bytes > room_ - at) return grow(bytes, align);
        used_ = at + bytes;
        return block_ + at;
    }

  private:
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 26;

    // A new block, twice the last up to a limit and never smaller than the piece asked for.
    [[gnu::noinline]] void* grow(std::size_t bytes, std::size_t align) {
        if (bytes > std::numeric_limits<std::size_t>::max() / 2 - align) throw std::bad_alloc();
        std::size_t size = blocks_.empty() ? kFirstBlock : std::min(2 * room_, kLargestBlock);
        size = std::max(size, bytes + align);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        block_ = blocks_.back().get();
        room_ = size;
        const std::size_t at =
            (align - reinterpret_cast<std::uintptr_t>(block_) % align) % align;  // new[] aligns
        used_ = at + bytes;
        return block_ + at;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t room_ = 0;
};

template <class T>
class BlueprintList {
  public:
    BlueprintList() = default;
    BlueprintList(const BlueprintList&) = delete;
    BlueprintList& operator=(const BlueprintList&) = delete;
    BlueprintList(BlueprintList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    BlueprintList& operator=(BlueprintList&& other) noexcept {
        if (this != &other) {
            clear();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~BlueprintList() = default;  // the entries need no destroying

    // Room for `n` entries from `arena`, which must outlive the list; any entries are dropped.
    void reserve(BlueprintArena& arena, std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("a blueprint list of more than 2^32 entries");
        clear();
        data_ = n ? static_cast<T*>(arena.allocate(n * sizeof(T), alignof(T))) : nullptr;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    // `n` entries made by default, in room from `arena`.
    void assign(BlueprintArena& arena, std::size_t n) {
        reserve(arena, n);
        while (size_ < n)
            emplace_back();
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "blueprint lists hold plain data");
        // The compiler reserves what a list can hold before it fills it; more is a fault.
        if (size_ == capacity_) throw std::length_error("a blueprint list is full");
        T* made = std::construct_at(data_ + size_, std::forward<Args>(args)...);
        ++size_;
        return *made;
    }
    // Drops the entries past the first `n`.
    void shrink(std::size_t n) {
        if (size_ > n) size_ = static_cast<std::uint32_t>(n);
    }
    void clear() { shrink(0); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

  private:
    T* data_ = nullptr;
    std::uint32_t size_ = 0;  // a blueprint holds many lists: two counts fit in a pointer's room
    std::uint32_t capacity_ = 0;
};

}  // namespace pounce
