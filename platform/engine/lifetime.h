#pragma once
// Weak references to engine objects: a Handle reads null once its target has been removed, the
// way a game expects a destroyed object to compare equal to null.
#include <memory>

namespace pounce {

struct LifeToken {
    bool alive = true;
};

class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    ~Lifetime() { token_->alive = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    const std::shared_ptr<LifeToken>& token() const { return token_; }

  private:
    std::shared_ptr<LifeToken> token_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(T* p) : ptr_(p), token_(p ? p->lifetime().token() : nullptr) {}
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace pounce
