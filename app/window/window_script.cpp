/*
 * Gives scripts the commands `window` and `screenshot`, which act on the view as a person's hands
 * and eyes would. windowCommand picks a branch by its first word, checks the remaining tokens, and
 * then either pushes input into the view or compares what the view shows with what the script
 * expects. Malformed lines and refused input stop the script with BadInput, while an expectation
 * that does not hold stops it with ExpectFailed, so the two can be told apart.
 */
#include "window/window_script.h"

#include <string>
#include <vector>

#include <SDL2/SDL_mouse.h>
#include <fmt/format.h>

#include "engine/game_object.h"
#include "engine/input.h"
#include "script/runner.h"
#include "view/view.h"

namespace pounce::app {

namespace {

using script::Token;

// The result converts to any expected-like type that has script::Stop as its error, which lets the
// branches return it directly.
Unexpected<script::Stop> bad(std::string message) {
    return script::stop(script::BadInput, std::move(message));
}

// Returns whether the token was one of the two words; `down` is written only then. The comma
// expressions assign first and then yield true.
bool upDown(const Token& t, bool& down) {
    if (t.raw == "down") return down = true, true;
    if (t.raw == "up") return down = false, true;
    return false;
}

// SDL numbers its buttons from 1, so 0 is free to mean an unknown name.
int mouseButton(const std::string& name) {
    if (name == "left") return SDL_BUTTON_LEFT;
    if (name == "middle") return SDL_BUTTON_MIDDLE;
    if (name == "right") return SDL_BUTTON_RIGHT;
    return 0;
}

// A literal of the line, or null when the token is none.
Value number(const Token& t) {
    // The empty Value fails isNumber, so callers need one test for both a missing token and one
    // that is no number.
    return script::Inspector::parseLiteral(t).value_or(Value());
}

script::Outcome windowCommand(script::Runner& runner, view::View& view,
                              const std::vector<Token>& args) {
    const std::string what = args.empty() ? "" : args[0].raw;
    // With no arguments the offset must be 0, as stepping past the end of an empty vector is
    // undefined.
    const std::vector<Token> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    bool down = false;
    if (what == "click" || what == "shows" || what == "hides") {
        if (rest.empty()) return bad("window " + what + " takes an object");
        // All remaining tokens together name the object, so a reference may take more than one.
        auto o = runner.inspector().objectOf(rest);
        if (!o) return bad(o.error());
        const std::string path = (*o)->path();
        std::string error;
        if (what == "click") return view.pushClick(path, error) ? script::goOn() : bad(error);
        const bool drawn = view.layout().drawn(path);
        // One comparison serves both words: for `hides`, the right side is false, so an object
        // that is drawn gives true == false and falls to the failure below.
        if (drawn == (what == "shows")) return script::goOn();
        return script::stop(script::ExpectFailed,
                            fmt::format("expected the window {} \"{}\", but it {}",
                                        what == "shows" ? "to show" : "not to show", path,
                                        drawn ? "is drawn" : "is not drawn"));
    }
    if (what == "drag") {
        // The offset is read from the end, because the object before it may take several tokens.
        // In `window drag A B 10 5`, 10 and 5 are the offset and A B is the object. Fewer than
        // three tokens leave no room for an object, and the empty values lead to the usage
        // message.
        const Value dx = rest.size() < 3 ? Value() : number(rest[rest.size() - 2]);
        const Value dy = rest.size() < 3 ? Value() : number(rest.back());
        if (!dx.isNumber() || !dy.isNumber()) return bad("window drag takes OBJ DX DY in pixels");
        auto o = runner.inspector().objectOf({rest.begin(), rest.end() - 2});
        if (!o) return bad(o.error());
        std::string error;
        if (!view.pushDrag((*o)->path(),
                           {static_cast<float>(dx.asNumber()), static_cast<float>(dy.asNumber())},
                           error))
            return bad(error);
        return script::goOn();
    }
    if (what == "key") {
        std::optional<KeyCode> key;
        // The order matters: the count is checked before rest[0] and rest[1] are read, and the key
        // is looked up last, so it is set whenever the condition lets the line through.
        if (rest.size() != 2 || !upDown(rest[0], down) || !(key = keyFromName(rest[1].text())))
            return bad("window key takes down|up NAME (A, W, Space, LeftShift...)");
        view.pushKey(*key, down);
        return script::goOn();
    }
    if (what == "mouse") {
        // A wrong count gives button 0 here, but the size is tested again below before rest[0] is
        // touched.
        const int button = rest.size() == 2 ? mouseButton(rest[1].raw) : 0;
        if (rest.size() != 2 || !upDown(rest[0], down) || !button)
            return bad("window mouse takes down|up left|middle|right");
        view.pushMouseButton(button, down);
        return script::goOn();
    }
    if (what == "point") {
        const Value x = rest.size() == 2 ? number(rest[0]) : Value();
        const Value y = rest.size() == 2 ? number(rest[1]) : Value();
        if (!x.isNumber() || !y.isNumber()) return bad("window point takes X Y in pixels");
        view.pushPointer({static_cast<float>(x.asNumber()), static_cast<float>(y.asNumber())});
        return script::goOn();
    }
    if (what == "finger") {
        using Move = view::View::FingerMove;
        const std::string how = rest.empty() ? "" : rest[0].raw;
        // Tokens are read only where the count allows it, so a line of the wrong length ends up
        // with empty values and gets the usage message. Lifting a finger needs a position too.
        const Value id = rest.size() >= 2 ? number(rest[1]) : Value();
        const Value x = rest.size() == 4 ? number(rest[2]) : Value();
        const Value y = rest.size() == 4 ? number(rest[3]) : Value();
        if ((how != "down" && how != "move" && how != "up") || !id.isNumber() || !x.isNumber() ||
            !y.isNumber())
            return bad("window finger takes down|move|up ID X Y (a finger's id, pixels)");
        // The id is cut to a whole number, so 1 and 1.5 name the same finger.
        view.pushFinger(how == "down"   ? Move::Down
                        : how == "move" ? Move::Move
                                        : Move::Up,
                        static_cast<std::int64_t>(id.asNumber()),
                        {static_cast<float>(x.asNumber()), static_cast<float>(y.asNumber())});
        return script::goOn();
    }
    // Each form returns only when it fully matches and the view accepts it. A bad count, an
    // unknown word or a button or axis name the view refuses falls through to the one usage
    // message at the end.
    if (what == "pad") {
        const std::string how = rest.empty() ? "" : rest[0].raw;
        if (how == "attach" && rest.size() == 1) {
            std::string error;
            return view.padAttach(error) ? script::goOn() : bad(error);
        }
        if (how == "detach" && rest.size() == 1) return view.padDetach(), script::goOn();
        if (how == "button" && rest.size() == 3 && upDown(rest[1], down) &&
            view.padButton(rest[2].text(), down))
            return script::goOn();
        // Needed for `axis` alone; for other forms the value is computed but not looked at.
        const Value v = rest.size() == 3 ? number(rest[2]) : Value();
        if (how == "axis" && v.isNumber() &&
            view.padAxis(rest[1].text(), static_cast<float>(v.asNumber())))
            return script::goOn();
        // An expectation, not an action: the focus is compared by path and is not moved.
        if (how == "focus" && rest.size() >= 2) {
            auto o = runner.inspector().objectOf({rest.begin() + 1, rest.end()});
            if (!o) return bad(o.error());
            if (view.padFocus() == (*o)->path()) return script::goOn();
            return script::stop(
                script::ExpectFailed,
                fmt::format("expected the pad's focus on \"{}\", but it is on \"{}\"", (*o)->path(),
                            view.padFocus()));
        }
        return bad(
            "window pad takes attach, detach, button down|up NAME (a, b, x, y, start, "
            "dpup, dpdown, dpleft, dpright...), axis NAME VALUE (leftx, lefty, rightx, "
            "righty, lefttrigger, righttrigger; -1 to 1) or focus OBJ");
    }
    return bad(
        "window takes click|shows|hides OBJ, drag OBJ DX DY, key down|up NAME, mouse "
        "down|up left|middle|right, point X Y, finger down|move|up ID X Y, or pad ...");
}

}  // namespace

// The commands keep references to the runner and the view, so both must still be alive whenever a
// script line calls one of them.
void addWindowCommands(script::Runner& runner, view::View& view) {
    runner.addCommand(
        "window", [&runner, &view](const auto& args) { return windowCommand(runner, view, args); });
    runner.addCommand("screenshot", [&view](const auto& args) -> script::Outcome {
        if (args.size() != 1) return bad("screenshot takes a file name");
        if (std::string error; !view.screenshot(args[0].text(), error)) return bad(error);
        // The text passed to goOn names the file, and is given only once the picture has been
        // written.
        return script::goOn("screenshot " + args[0].text());
    });
}

}  // namespace pounce::app
