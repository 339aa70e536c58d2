#pragma once
// A list inside a blueprint. A large scene's blueprint holds tens of thousands of small lists
// (each object's components, each component's fields); they take their room from the arena of
// the blueprint they belong to, in the order the compiler makes them, instead of one
// allocation each. A list is sized once, when the compiler knows how long it will be, and
// only read after that. Entries are plain data that need no destroying (strings are views
// into the arena), so a blueprint is dropped by its arena giving all its room back at once,
// without a walk through its objects.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace pounce {

// Blueprints' arenas: room taken in growing blocks, given back only with the arena.
using BlueprintArena = std::pmr::monotonic_buffer_resource;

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
    void reserve(std::pmr::memory_resource& arena, std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("a blueprint list of more than 2^32 entries");
        clear();
        data_ = n ? static_cast<T*>(arena.allocate(n * sizeof(T), alignof(T))) : nullptr;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    // `n` entries made by default, in room from `arena`.
    void assign(std::pmr::memory_resource& arena, std::size_t n) {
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
