#pragma once
// Button, toggle and slider events: scene-bound listeners (target object, component type,
// handler, optional argument) plus listeners added from code.
#include <functional>
#include <string>
#include <vector>

#include "engine/lifetime.h"
#include "engine/value.h"

namespace pounce {

class GameObject;

struct EventListener {
    Handle<GameObject> target;
    std::string component;  // a registered type, or "GameObject" for the object's own operations
    std::string handler;
    Value arg;  // null: the handler gets the event's own value, if it takes one
};

class Event {
  public:
    void addListener(std::function<void()> fn) { runtime_.push_back(std::move(fn)); }
    void removeAllListeners() { runtime_.clear(); }
    void addPersistent(EventListener l) { persistent_.push_back(std::move(l)); }
    const std::vector<EventListener>& persistent() const { return persistent_; }
    std::size_t runtimeCount() const { return runtime_.size(); }

    // Runs the scene-bound listeners in order, then the code-added ones.
    void invoke(const Value& eventValue = {}) const;

  private:
    std::vector<EventListener> persistent_;
    std::vector<std::function<void()>> runtime_;
};

// Calls one scene-bound listener; false (with a log line) when it cannot be reached.
bool callListener(const EventListener& l, const Value& eventValue);

}  // namespace pounce
