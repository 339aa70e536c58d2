/*
 * Delivers an event to its listeners. Event::invoke takes the scene-bound ones first, and
 * callListener resolves each by name at the moment of the call: target handle, registered type,
 * live component, then argument. A listener that fails at some step returns false, which invoke
 * ignores, so the remaining ones still run.
 */
#include "engine/event.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/short_text.h"

namespace pounce {

bool callListener(const EventListener& l, const Value& eventValue) {
    GameObject* target = l.target.get();
    Log& log = Engine::current().log();
    if (!target || target->pendingRemoval()) {
        log.write(fmt::format("Listener {}.{} skipped: its object is gone", l.component, l.handler),
                  LogLevel::Warning);
        return false;
    }
    // Only SetActive with a stored bool is handled here; the event's own value is not consulted.
    if (l.component == "GameObject") {
        if (l.handler == "SetActive" && l.arg.isBool()) {
            target->SetActive(l.arg.asBool());
            return true;
        }
        return false;
    }
    const TypeInfo* type = Registry::instance().find(l.component);
    const HandlerInfo* h = type ? type->handler(l.handler) : nullptr;
    Component* comp = nullptr;
    // An unregistered type leaves h null, so a component without type info that matches here is
    // still refused below.
    for (auto& c : target->components())
        if (c->typeInfo() == type && !c->pendingRemoval()) {
            comp = c.get();
            break;
        }
    if (!h || !comp) {
        log.write(fmt::format("Listener {}.{} on \"{}\" cannot be reached", l.component, l.handler,
                              target->path()),
                  LogLevel::Warning);
        return false;
    }
    Value arg;
    const Value& given = l.arg.isNull() ? eventValue : l.arg;
    // A failed conversion does not matter to a handler that takes no argument; it is called with
    // whatever arg holds.
    if (!coerceArg(h->arg, given, arg) && h->arg != ArgKind::None) {
        // A number that does not fit the handler's int or float is refused, never narrowed.
        const std::string range = rangeError(h->arg, given);
        log.write(fmt::format("Listener {}.{} needs {}{}", l.component, l.handler,
                              argKindName(h->arg), range.empty() ? "" : ": " + shortText(range)),
                  LogLevel::Warning);
        return false;
    }
    h->call(*comp, arg);
    return true;
}

void Event::invoke(const Value& eventValue) const {
    // Copies, so a listener that changes this event (or removes its owner) is safe.
    const auto persistent = persistent_;
    const auto runtime = runtime_;
    for (const auto& l : persistent)
        callListener(l, eventValue);
    for (const auto& fn : runtime)
        fn();
}

}  // namespace pounce
