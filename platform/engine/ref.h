#pragma once
// The type of every reference field of a component: a scene object, a transform or a component
// that reads as null once its target has been removed, in code, in scene files and in the
// scenario inspector alike. It reads and compares like a plain pointer.
#include <cstddef>

#include "engine/lifetime.h"

namespace pounce {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target) {}
    Ref& operator=(T* target) {
        handle_ = Handle<T>(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_.reset();
        return *this;
    }

    T* get() const { return handle_.get(); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    Handle<T> handle_;
};

}  // namespace pounce
