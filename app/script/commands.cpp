// The built-in commands of the script language: one entry each, with the check that runs
// before the script and the run itself side by side.
#include <cmath>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/short_text.h"
#include "engine/ui.h"
#include "kits/virtual_input/virtual_input.h"
#include "script/runner.h"

namespace pounce::script {

namespace {

// Compared with whole tokens, so the order here does not matter: "<" cannot match the start of
// "<=".
const char* const kOps[] = {"==", "!=", "<=", ">=", "<", ">"};
const char* const kOpsText = "== != < <= > >=";

bool isOp(const std::string& s) {
    for (const char* op : kOps)
        if (s == op) return true;
    return false;
}

// The half-open range [from, to) of the tokens, copied. The caller must keep from <= to <=
// t.size(), as nothing is checked here.
Args slice(const Args& t, std::size_t from, std::size_t to) {
    return {t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to)};
}

// Three answers: down is true, up is false, any other word is empty. The checks test only whether
// there is an answer, so "up" passes them although its value is false.
std::optional<bool> upDown(const Token& t) {
    if (t.raw == "down") return true;
    if (t.raw == "up") return false;
    return std::nullopt;
}

// A literal the command's check has already read; null for anything else.
Value literal(const Token& t) {
    // A token that cannot be read and the literal null both come back as a null Value; code that
    // must tell them apart asks parseLiteral itself.
    return Inspector::parseLiteral(t).value_or(Value());
}

bool isNumberLiteral(const Token& t) {
    auto v = Inspector::parseLiteral(t);
    return v && v->isNumber();
}

// Why a number literal cannot be a float (out of its range), or "".
std::string floatProblem(const Token& t) {
    return rangeError(FieldType::of(FieldKind::Float), literal(t));
}

std::string joined(const Args& t) {
    std::string s;
    for (const Token& k : t)
        s += (s.empty() ? "" : " ") + k.raw;
    return s;
}

// ---- conditions: VALUE OP LITERAL, shared by expect and wait until

struct Condition {
    // The tokens left of the operator, one or several: `prefs int coins >= 30` gives three tokens
    // here, ">=" in `op` and 30 in `expected`.
    Args value;
    std::string op;
    Token expected;
};

// The condition at the end of `t` from `from` on; "" or what is wrong with it.
std::string readCondition(const Args& t, std::size_t from, Condition& c) {
    // The condition is read from its end: the last token is the literal, the one before it the
    // operator, and whatever lies between `from` and them is the value. That lets a value be
    // several tokens long without the parser knowing its forms.
    const std::size_t n = t.size();
    // A single "=" is the slip a newcomer makes most.
    if (n >= from + 3 && (t[n - 2].raw == "=" || t[n - 2].raw == "=<" || t[n - 2].raw == "=>"))
        return fmt::format("\"{}\" is no operator; a condition compares with one of {}",
                           t[n - 2].raw, kOpsText);
    // The length test comes first, since t[n - 2] may be read only when enough tokens are there.
    // With from = 1, as for `until`, four tokens are the least.
    if (n < from + 3 || !isOp(t[n - 2].raw))
        return fmt::format("a condition is VALUE OP LITERAL (OP: {})", kOpsText);
    // The bound i + 2 < n leaves out the operator already accepted at n - 2. In `a == b == c` that
    // one is at index 3, and the loop finds the other at index 1.
    for (std::size_t i = from; i + 2 < n; ++i)
        if (isOp(t[i].raw)) return fmt::format("a condition has one operator ({})", kOpsText);
    if (auto v = Inspector::parseLiteral(t[n - 1]); !v)
        return fmt::format("the right side of a condition must be a literal: {}", v.error());
    // `c` is filled only once every test has passed; after an error it is as the caller left it.
    c.value = slice(t, from, n - 2);
    c.op = t[n - 2].raw;
    c.expected = t[n - 1];
    return "";
}

// Whether a condition holds, with the value it read in `actual`, or why it cannot be
// evaluated at all.
Result<bool> holds(Runner& r, const Condition& c, Value& actual) {
    // The value is read afresh at each call, which is what lets waitUntil poll the same condition
    // frame after frame.
    auto v = r.inspector().evaluate(c.value);
    if (!v) return failure(v.error());
    actual = std::move(*v);
    return Inspector::compare(actual, c.op, literal(c.expected));
}

std::string describe(const Condition& c) {
    return fmt::format("{} {} {}", shortText(joined(c.value)), c.op,
                       shortText(literal(c.expected).toLiteral()));
}

// ---- running the game for a while, within the wait limit

Outcome frames(Runner& r, const Args& a) {
    // The check has made sure of one whole number, not negative. It is turned into seconds so that
    // the wait limit binds `frames` too: 120 frames at a frameTime of 1/60 count as 2 s. A run
    // over the limit is refused before its first frame.
    const std::int64_t n = literal(a[0]).asInt();
    const double seconds = static_cast<double>(n) * r.engine().time().frameTime;
    if (seconds > r.waitLimit) return stop(BadInput, pastWaitLimit(r, seconds));
    r.engine().runFrames(n);
    return goOn();
}

// Tokens start with the word `until`, so the condition begins at index 1. For `until frame >= 60
// within 5` there are six tokens: a[4] is `within`, `end` drops from 6 to 4, and `frame >= 60` is
// left as the condition.
Outcome waitUntil(Runner& r, const Args& a) {
    std::size_t end = a.size();
    double bound = r.waitLimit;
    if (a.size() >= 2 && a[a.size() - 2].raw == "within") {
        bound = literal(a.back()).asNumber();
        if (bound > r.waitLimit) return stop(BadInput, pastWaitLimit(r, bound));
        end -= 2;
    }
    Condition c;
    // The result is dropped because checkWait has already accepted the same tokens, cut the same
    // way.
    readCondition(slice(a, 0, end), 1, c);
    Engine& e = r.engine();
    // Unscaled time goes on at time scale 0, so a wait in a paused game still comes to its bound.
    const double start = e.time().unscaledTime;
    std::string error;
    Value actual;
    // The order inside the loop matters: condition, bound, quit, then a frame. A condition that
    // already holds costs no frame, `within 0` tests exactly once, and the state after the last
    // frame is still looked at before the wait gives up.
    for (;;) {
        auto ok = holds(r, c, actual);
        // A value that cannot be read yet, such as an object of a scene still to come, does not
        // end the wait. Only the reason from the latest try is kept, for the message at the bound.
        error = ok ? "" : ok.error();
        if (ok && *ok) return goOn();
        // The small allowance absorbs the rounding of many added frame times, which could
        // otherwise leave the clock a hair under the bound and cost one more frame.
        if (e.time().unscaledTime - start >= bound - 1e-9) break;
        // Tested after the condition, so `wait until quit == true` succeeds on the frame that asks
        // to quit instead of stopping the script.
        if (e.application().quitRequested())
            return stop(QuitEarly, fmt::format("the game quit while waiting for {}", describe(c)));
        e.frame();
    }
    return stop(ExpectFailed,
                fmt::format("waited {:g} s for {}; {}", bound, describe(c),
                            error.empty() ? "it is " + shortText(actual.toLiteral()) : error));
}

Outcome wait(Runner& r, const Args& a) {
    if (a[0].raw == "until") return waitUntil(r, a);
    if (a[0].raw == "limit") {
        // Holds for the lines that follow; checkWait has kept the number above 0 and at most
        // kMaxWaitLimit.
        r.waitLimit = literal(a[1]).asNumber();
        return goOn();
    }
    const double seconds = literal(a[0]).asNumber();
    if (seconds > r.waitLimit) return stop(BadInput, pastWaitLimit(r, seconds));
    // The wait limit was compared first, so a false here is about the frame count and becomes a
    // bad-input stop as well.
    if (!r.engine().runFor(seconds))
        return stop(BadInput,
                    fmt::format("wait: {:g} s is more frames than the engine counts", seconds));
    return goOn();
}

// Returns "" for a form that `wait` can run, else the message. The shapes are told apart by token
// count and first word, and `wait` indexes its tokens without looking again, so a new form has to
// be added to both.
std::string checkWait(const Args& a) {
    // Zero seconds are accepted here, while a limit of zero is refused below.
    if (a.size() == 1 && isNumberLiteral(a[0]) && literal(a[0]).asNumber() >= 0) return "";
    if (a.size() == 2 && a[0].raw == "limit" && isNumberLiteral(a[1]) &&
        literal(a[1]).asNumber() > 0) {
        if (literal(a[1]).asNumber() <= kMaxWaitLimit) return "";
        return fmt::format("wait limit: at most {:g} seconds, not {}", kMaxWaitLimit,
                           shortText(a[1].raw));
    }
    if (!a.empty() && a[0].raw == "until") {
        std::size_t end = a.size();
        // This cut must stay the same as the one in waitUntil, which relies on the condition
        // having been read here without an error.
        if (a.size() >= 2 && a[a.size() - 2].raw == "within") {
            if (!isNumberLiteral(a.back()) || literal(a.back()).asNumber() < 0)
                return "within takes a number of seconds";
            end -= 2;
        }
        Condition c;
        return readCondition(slice(a, 0, end), 1, c);
    }
    return "wait takes SECONDS, until VALUE OP LITERAL [within SECONDS], or limit SECONDS";
}

// ---- widgets and handlers

Outcome click(Runner& r, const Args& a) {
    auto found = r.inspector().objectOf(a);
    if (!found) return stop(BadInput, found.error());
    GameObject* o = *found;
    auto* b = o->getComponent<Button>();
    if (!b) return stop(BadInput, fmt::format("\"{}\" has no button", o->path()));
    // A button that refuses the press does not fail the script: the run goes on with a note of the
    // reason. When it is both not interactable and inactive, the note names the first.
    if (!b->press())
        return goOn(fmt::format("the button \"{}\" cannot be pressed now ({})", o->path(),
                                !b->interactable ? "not interactable" : "inactive"));
    return goOn();
}

// The target is the first token alone, the method the second, and the argument, when there is one,
// the third.
Outcome call(Runner& r, const Args& a) {
    auto evaluated = r.inspector().evaluate(slice(a, 0, 1));
    if (!evaluated) return stop(BadInput, evaluated.error());
    const Value& target = *evaluated;
    if (!target.isRef() || !target.refObject())
        return stop(BadInput, "call needs an object or a component");
    const std::string method = a[1].raw;
    Component* comp = target.asRef().component;
    // When the target is a component only that one is searched. When it is an object its
    // components are tried in order and the first with such a handler is called.
    const HandlerInfo* h = nullptr;
    if (comp) {
        h = comp->typeInfo() ? comp->typeInfo()->handler(method) : nullptr;
    } else {
        for (auto& cc : target.refObject()->components())
            if (cc->typeInfo() && (h = cc->typeInfo()->handler(method))) {
                comp = cc.get();
                break;
            }
    }
    // `comp` is still null here when an object was named and none of its components had the
    // handler; that picks the message listing the handlers of them all.
    if (!h)
        return stop(BadInput, comp ? noHandler(*comp, method, target.toString())
                                   : noHandler(*target.refObject(), method));
    const Value arg = a.size() == 3 ? literal(a[2]) : Value();
    Value coerced;
    // A handler that takes an argument refuses null, so leaving the argument out and writing
    // `null` come to the same error. Otherwise coerceArg has to turn the literal into the
    // handler's kind, leaving the result in `coerced`.
    if ((h->arg != ArgKind::None && arg.isNull()) || !coerceArg(h->arg, arg, coerced)) {
        // A number that is merely out of range gets its own message; an empty text means the kind
        // was wrong.
        const std::string range = rangeError(h->arg, arg);
        return stop(BadInput, range.empty()
                                  ? fmt::format("{} takes {}", method, argKindName(h->arg))
                                  : fmt::format("{}: {}", method, range));
    }
    h->call(*comp, coerced);
    return goOn();
}

Outcome toggle(Runner& r, const Args& a) {
    auto found = r.inspector().objectOf(slice(a, 0, 1));
    if (!found) return stop(BadInput, found.error());
    GameObject* o = *found;
    auto* tg = o->getComponent<Toggle>();
    if (!tg) return stop(BadInput, fmt::format("\"{}\" has no toggle", o->path()));
    // The check let through only `on` and `off`, so whatever is not `on` means off.
    tg->setIsOn(a[1].raw == "on");
    return goOn();
}

Outcome slide(Runner& r, const Args& a) {
    auto found = r.inspector().objectOf(slice(a, 0, 1));
    if (!found) return stop(BadInput, found.error());
    GameObject* o = *found;
    auto* s = o->getComponent<Slider>();
    if (!s) return stop(BadInput, fmt::format("\"{}\" has no slider", o->path()));
    // The narrowing to float cannot overflow: the command's check ran floatProblem on this same
    // token.
    s->setValue(static_cast<float>(literal(a[1]).asNumber()));
    return goOn();
}

// ---- input

Result<VirtualInputSystem*, Stop> layer(Runner& r) {
    // Looked up at each use, and only when the command runs, because a check sees the tokens and
    // has no engine to ask.
    auto* l = r.engine().system<VirtualInputSystem>();
    if (!l) return stop(BadInput, "the virtual input layer is not installed");
    return l;
}

// Shared by `axis` and `engine-axis`; `name` only starts the message. The range test keeps the
// later cast to float within bounds.
std::string checkAxis(const std::string& name, const Args& a) {
    if (a.size() != 2 || !isNumberLiteral(a[1])) return name + " takes NAME VALUE";
    const std::string range = floatProblem(a[1]);
    return range.empty() ? "" : name + ": " + range;
}
std::string checkButton(const std::string& name, const Args& a) {
    return a.size() == 2 && upDown(a[0]) ? "" : name + " takes down|up NAME";
}

// ---- values

Outcome set(Runner& r, const Args& a) {
    // The last token is the value and all before it the target, so `set static Type.field 3` hands
    // assign the two tokens `static` and `Type.field`.
    auto done = r.inspector().assign(slice(a, 0, a.size() - 1), literal(a.back()));
    if (!done) return stop(BadInput, done.error());
    return goOn();
}

// Only `set` and `delete` are accepted, with four and two tokens, and `prefs` depends on that when
// it indexes a[3] or a[1].
std::string checkPrefs(const Args& a) {
    if (a.size() == 2 && a[0].raw == "delete") return "";
    const std::string usage = "prefs takes set int|float|string KEY VALUE, or delete KEY";
    if (a.size() != 4 || a[0].raw != "set") return usage;
    const std::string& kind = a[1].raw;
    if (kind != "int" && kind != "float" && kind != "string") return usage;
    auto read = Inspector::parseLiteral(a[3]);
    if (!read) return "the value of prefs set must be a literal: " + read.error();
    const Value& v = *read;
    if (kind == "int" && !v.isInt()) return "prefs set int takes a whole number";
    if (kind == "float" && !v.isNumber()) return "prefs set float takes a number";
    // Number kinds are also tested for range before the script starts, so that storing the value
    // later cannot lose it.
    if (kind == "int" || kind == "float") {
        const std::string range =
            rangeError(FieldType::of(kind == "int" ? FieldKind::Int : FieldKind::Float), v);
        if (!range.empty()) return "prefs set " + kind + ": " + range;
    }
    if (kind == "string" && !v.isString()) return "prefs set string takes a quoted string";
    return "";
}

Outcome prefs(Runner& r, const Args& a) {
    PreferenceStore& p = r.engine().prefs();
    if (a[0].raw == "delete") {
        p.DeleteKey(a[1].text());
    } else {
        const Value v = literal(a[3]);
        const std::string key = a[2].text();
        // The check before the run made sure the numbers fit.
        int i = 0;
        float f = 0.0f;
        // intFrom and floatFrom narrow the value into `i` and `f` and say whether it fitted; the
        // kind left over after int and float is string.
        if (a[1].raw == "int" && intFrom(v, i) == NumberFit::Fits)
            p.SetInt(key, i);
        else if (a[1].raw == "float" && floatFrom(v, f) == NumberFit::Fits)
            p.SetFloat(key, f);
        else
            p.SetString(key, v.asString());
    }
    // Saved after each command, so the stored file already has the change when the next line runs.
    p.Save();
    return goOn();
}

// ---- expectations

bool isLogForm(const Args& a) {
    // The first words alone decide, so `expect log == 1` is taken for the log form and refused for
    // lacking a quoted text, not read as a condition.
    return (!a.empty() && a[0].raw == "log") ||
           (a.size() >= 2 && a[0].raw == "no" && a[1].raw == "log");
}

std::string checkExpect(const Args& a) {
    if (isLogForm(a)) {
        // Index of the quoted text: 1 after `log`, 2 after `no log`. It must also be the last
        // token.
        const std::size_t at = a[0].raw == "no" ? 2 : 1;
        if (a.size() != at + 1 || !a[at].quoted())
            return fmt::format("expect {}log takes a quoted text", at == 2 ? "no " : "");
        return "";
    }
    Condition c;
    const std::string e = readCondition(a, 0, c);
    return e.empty() ? "" : "expect takes VALUE OP LITERAL: " + e;
}

Outcome expect(Runner& r, const Args& a) {
    if (isLogForm(a)) {
        const bool absent = a[0].raw == "no";
        const std::string want = a.back().text();
        const auto& lines = r.engine().log().lines();
        // The search starts at the cursor, and a match moves it just past that line, so successive
        // `expect log` lines must match in the order written. With lines A, B, C and the cursor at
        // 0, finding B sets it to 2; C can still be found, A no longer.
        for (std::size_t i = r.logCursor; i < lines.size(); ++i) {
            if (lines[i] != want) continue;
            if (absent)
                return stop(ExpectFailed, fmt::format("the log line {} was written", quote(want)));
            r.logCursor = i + 1;
            return goOn();
        }
        // Absence leaves the cursor where it was, so several `expect no log` lines can look over
        // the same stretch of the log.
        if (absent) return goOn();
        return stop(ExpectFailed,
                    fmt::format("no log line {} since the last one matched", quote(want)));
    }
    Condition c;
    readCondition(a, 0, c);
    Value actual;
    auto ok = holds(r, c, actual);
    // Unlike `wait until`, a value that cannot be read stops the script at once, as bad input and
    // not as a failed expectation.
    if (!ok) return stop(BadInput, ok.error());
    if (*ok) return goOn();
    return stop(ExpectFailed,
                fmt::format("expected {}, got {}", describe(c), shortText(actual.toLiteral())));
}

Outcome print(Runner& r, const Args& a) {
    auto v = r.inspector().evaluate(a);
    if (!v) return stop(BadInput, v.error());
    // The tokens are joined with single spaces as the label, and std::endl flushes, so the line is
    // out even if the game ends badly soon after.
    r.out() << joined(a) << " = " << v->toLiteral() << std::endl;
    return goOn();
}

std::string atLeast(const Args& a, std::size_t n, const std::string& usage) {
    return a.size() >= n ? "" : usage;
}

}  // namespace

// Each entry holds a name, its forms for the reference, a check and a run. The check sees only
// tokens and returns "" when they will do; the run then indexes them and dereferences optionals
// without asking again. A new command's check must therefore refuse each shape its run cannot
// handle.
std::vector<Command> builtinCommands() {
    std::vector<Command> c;
    c.push_back({"frames",
                 {{"frames N", "run N frames", "frames 60"}},
                 [](const Args& a) -> std::string {
                     // With a wrong number of tokens `v` stays null and fails isInt, so one test
                     // covers a bad count and a bad kind, and a[0] is not touched when there is
                     // none.
                     const Value v = a.size() == 1 ? literal(a[0]) : Value();
                     if (!v.isInt() || v.asInt() < 0)
                         return "frames takes a whole number of frames";
                     return "";
                 },
                 frames});
    c.push_back({"wait",
                 {{"wait S", "run frames for S seconds of unscaled time", "wait 1.5"},
                  {"wait until VALUE OP LITERAL [within S]",
                   "run frames until the condition holds; fails (exit 1) when it does not within "
                   "S seconds (default: the wait limit)",
                   "wait until scene == \"Game menu\" within 20"},
                  {"wait limit S",
                   "no later line may run the game for more than S seconds of unscaled time "
                   "(default 600, or --wait-limit)",
                   "wait limit 1200"}},
                 checkWait,
                 wait});
    c.push_back({"click",
                 {{"click OBJ",
                   "press the button on that object as a user would: its scene-bound listeners "
                   "run",
                   "click Canvas/MainPanel/Play"}},
                 [](const Args& a) { return atLeast(a, 1, "click takes an object"); },
                 click});
    c.push_back({"call",
                 {{"call TARGET METHOD [ARG]", "call a handler of a component",
                   "call @ControlBackground weaponSceneLoadDry true"}},
                 [](const Args& a) -> std::string {
                     if (a.size() < 2 || a.size() > 3) return "call takes TARGET METHOD [ARG]";
                     // The literal `null` can be read and so passes here; `call` itself refuses it
                     // once it knows that the handler takes an argument.
                     if (a.size() == 3 && !Inspector::parseLiteral(a[2]))
                         return "the argument of call must be a literal";
                     return "";
                 },
                 call});
    c.push_back({"toggle",
                 {{"toggle OBJ on|off", "change a toggle as a user would (its listeners run)",
                   "toggle Canvas/Settings/MusicToggle on"}},
                 [](const Args& a) -> std::string {
                     return a.size() == 2 && (a[1].raw == "on" || a[1].raw == "off")
                                ? ""
                                : "toggle takes OBJ on|off";
                 },
                 toggle});
    c.push_back({"slide",
                 {{"slide OBJ VALUE", "move a slider as a user would (its listeners run)",
                   "slide Canvas/Settings/Control/Sensitivity 2.25"}},
                 [](const Args& a) -> std::string {
                     if (a.size() != 2 || !isNumberLiteral(a[1])) return "slide takes OBJ VALUE";
                     const std::string range = floatProblem(a[1]);
                     return range.empty() ? "" : "slide: " + range;
                 },
                 slide});
    c.push_back({"key",
                 {{"key down|up NAME",
                   "the engine's keyboard (A, N, W, Space, LeftShift, LeftArrow, RightArrow...)",
                   "key down N"}},
                 [](const Args& a) -> std::string {
                     // keyFromName and upDown are both tested for an answer here, which is what
                     // allows the run below to dereference them.
                     return a.size() == 2 && upDown(a[0]) && keyFromName(a[1].text())
                                ? ""
                                : "key takes down|up NAME (A, N, Space, LeftShift...)";
                 },
                 [](Runner& r, const Args& a) {
                     r.engine().input().setKey(*keyFromName(a[1].text()), *upDown(a[0]));
                     return goOn();
                 }});
    c.push_back({"mouse",
                 {{"mouse down|up N", "the engine's mouse button 0, 1 or 2", "mouse down 1"}},
                 [](const Args& a) -> std::string {
                     // The count is tested before a[1] is read; any other count leaves a null,
                     // which the next test turns down.
                     const Value v = a.size() == 2 ? literal(a[1]) : Value();
                     if (a.size() != 2 || !upDown(a[0]) || !v.isInt() || v.asInt() < 0 ||
                         v.asInt() > 2)
                         return "mouse takes down|up 0|1|2";
                     return "";
                 },
                 [](Runner& r, const Args& a) {
                     r.engine().input().setMouseButton(static_cast<int>(literal(a[1]).asInt()),
                                                       *upDown(a[0]));
                     return goOn();
                 }});
    c.push_back({"axis",
                 {{"axis NAME VALUE",
                   "an axis of the virtual input layer (Horizontal, Vertical, Mouse X...)",
                   "axis Vertical 1"}},
                 [](const Args& a) { return checkAxis("axis", a); },
                 [](Runner& r, const Args& a) -> Outcome {
                     auto l = layer(r);
                     // The Stop from `layer` is passed on unchanged, so a run without the virtual
                     // input layer ends as bad input.
                     if (!l) return Unexpected<Stop>(l.error());
                     (*l)->setAxis(a[0].text(), static_cast<float>(literal(a[1]).asNumber()));
                     return goOn();
                 }});
    c.push_back({"button",
                 {{"button down|up NAME", "a button of the virtual input layer (Jump, Fire1...)",
                   "button down Jump"}},
                 [](const Args& a) { return checkButton("button", a); },
                 [](Runner& r, const Args& a) -> Outcome {
                     auto l = layer(r);
                     if (!l) return Unexpected<Stop>(l.error());
                     (*l)->setButton(a[1].text(), *upDown(a[0]));
                     return goOn();
                 }});
    c.push_back({"engine-axis",
                 {{"engine-axis NAME VALUE", "an axis of the engine's own input",
                   "engine-axis Horizontal -1"}},
                 [](const Args& a) { return checkAxis("engine-axis", a); },
                 [](Runner& r, const Args& a) {
                     // Goes to the engine's own input, so unlike `axis` it works without the
                     // virtual input layer.
                     r.engine().input().setAxis(a[0].text(),
                                                static_cast<float>(literal(a[1]).asNumber()));
                     return goOn();
                 }});
    c.push_back({"engine-button",
                 {{"engine-button down|up NAME", "a button of the engine's own input",
                   "engine-button down Fire1"}},
                 [](const Args& a) { return checkButton("engine-button", a); },
                 [](Runner& r, const Args& a) {
                     r.engine().input().setButton(a[1].text(), *upDown(a[0]));
                     return goOn();
                 }});
    c.push_back({"set",
                 {{"set TARGET LITERAL",
                   "set what TARGET names when read: a field, an element or part of one, an "
                   "object property, a static, timescale or volume",
                   "set @weaponSelection.NeedScore[1] 100"},
                  {"set TARGET [a, b, c]", "set a list field at once",
                   "set @weaponSelection.NeedScore [0, 100, 300, 500, 800, 1200, 1600, 2000, "
                   "2600]"}},
                 [](const Args& a) -> std::string {
                     if (a.size() < 2) return "set takes TARGET LITERAL";
                     if (auto v = Inspector::parseLiteral(a.back()); !v)
                         return "the value of set must be a literal: " + v.error();
                     return "";
                 },
                 set});
    c.push_back({"prefs",
                 {{"prefs set int|float|string KEY VALUE", "change the store and save it at once",
                   "prefs set int coins 500"},
                  {"prefs delete KEY", "remove a key from the store and save it",
                   "prefs delete currlevel1"}},
                 checkPrefs,
                 prefs});
    c.push_back({"expect",
                 {{"expect VALUE OP LITERAL",
                   "compare (OP: == != < <= > >=; numbers equal within 1e-5); a failure ends "
                   "the run with exit 1 and the line",
                   "expect prefs int coins >= 30"},
                  {"expect log \"TEXT\"",
                   "a log line equal to TEXT was written after the line the previous expect log "
                   "matched",
                   "expect log \"Music status: 0\""},
                  {"expect no log \"TEXT\"",
                   "no log line equal to TEXT was written after the line the previous expect "
                   "log matched (or the start)",
                   "expect no log \"Music status: 1\""}},
                 checkExpect,
                 expect});
    c.push_back({"print",
                 {{"print VALUE", "print the value, labelled with how it was named",
                   "print @InGamelevleGreen.Level_no.text"}},
                 [](const Args& a) { return atLeast(a, 1, "print takes a value"); },
                 print});
    return c;
}

}  // namespace pounce::script
