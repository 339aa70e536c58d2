#pragma once
// A list of callbacks for one SDK event. A subscription may name the component that owns it:
// that subscription is skipped from the moment its owner is being removed, so no callback ever
// reaches a removed component, whether or not the owner unsubscribes.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/lifetime.h"

namespace pounce::ads {

// True while a subscription's owner may still be called: alive and not being removed.
inline bool ownerCallable(bool owned, const Handle<Component>& owner) {
    if (!owned) return true;
    Component* c = owner.get();
    return c && !c->pendingRemoval();
}

template <class... A>
class AdEvent {
  public:
    using Fn = std::function<void(A...)>;

    // `owner` null: the callback runs as long as the subscription lasts.
    void subscribe(Component* owner, Fn fn) {
        subs_.push_back({owner != nullptr, Handle<Component>(owner), std::move(fn)});
    }
    void subscribe(Fn fn) { subscribe(nullptr, std::move(fn)); }
    // Drops every subscription of `owner`.
    void unsubscribe(const Component* owner) {
        std::erase_if(subs_, [owner](const Sub& s) { return s.owned && s.owner.get() == owner; });
    }
    void clear() { subs_.clear(); }
    // Subscriptions whose callback could still run.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& s : subs_)
            n += ownerCallable(s.owned, s.owner) ? 1 : 0;
        return n;
    }

    // Calls the subscriptions made before the call began, in order, while `goOn()` holds. A
    // callback may subscribe, unsubscribe or release the sender.
    template <class Still>
    void emit(Still&& goOn, A... args) {
        const std::size_t n = subs_.size();
        for (std::size_t i = 0; i < n && i < subs_.size(); ++i) {
            if (!goOn()) return;
            if (!ownerCallable(subs_[i].owned, subs_[i].owner)) continue;
            Fn fn = subs_[i].fn;  // a copy: the callback may change the list
            fn(args...);
        }
    }

  private:
    struct Sub {
        bool owned;
        Handle<Component> owner;
        Fn fn;
    };
    std::vector<Sub> subs_;
};

}  // namespace pounce::ads
