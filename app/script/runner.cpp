#include "script/runner.h"

#include <sstream>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "kits/virtual_input/virtual_input.h"

namespace pounce::script {

namespace {

const char* const kOps[] = {"==", "!=", "<=", ">=", "<", ">"};

bool isOp(const std::string& s) {
    for (const char* op : kOps)
        if (s == op) return true;
    return false;
}

std::vector<Token> slice(const std::vector<Token>& t, std::size_t from, std::size_t to) {
    return {t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to)};
}

bool upDown(const Token& t, bool& down) {
    if (t.raw == "down") return down = true, true;
    if (t.raw == "up") return down = false, true;
    return false;
}

// What each built-in command needs, for the check before a run.
std::string checkLine(const std::vector<Token>& t,
                      const std::map<std::string, Runner::Extension>& ext) {
    const std::string& c = t[0].raw;
    const std::size_t n = t.size();
    bool down = false;
    Value v;
    if (c == "frames") {
        if (n != 2 || !Inspector::parseLiteral(t[1], v) || !v.isInt() || v.asInt() < 0)
            return "frames takes a whole number of frames";
    } else if (c == "wait") {
        if (n != 2 || !Inspector::parseLiteral(t[1], v) || !v.isNumber() || v.asNumber() < 0)
            return "wait takes a number of seconds";
    } else if (c == "click") {
        if (n < 2) return "click takes an object";
    } else if (c == "call") {
        if (n < 3 || n > 4) return "call takes TARGET METHOD [ARG]";
        if (n == 4 && !Inspector::parseLiteral(t[3], v))
            return "the argument of call must be a literal";
    } else if (c == "toggle") {
        if (n != 3 || (t[2].raw != "on" && t[2].raw != "off")) return "toggle takes OBJ on|off";
    } else if (c == "slide") {
        if (n != 3 || !Inspector::parseLiteral(t[2], v) || !v.isNumber())
            return "slide takes OBJ VALUE";
    } else if (c == "key") {
        if (n != 3 || !upDown(t[1], down) || !keyFromName(t[2].text()))
            return "key takes down|up NAME (A, N, Space, LeftShift...)";
    } else if (c == "mouse") {
        if (n != 3 || !upDown(t[1], down) || !Inspector::parseLiteral(t[2], v) || !v.isInt() ||
            v.asInt() < 0 || v.asInt() > 2)
            return "mouse takes down|up 0|1|2";
    } else if (c == "axis" || c == "engine-axis") {
        if (n != 3 || !Inspector::parseLiteral(t[2], v) || !v.isNumber())
            return c + " takes NAME VALUE";
    } else if (c == "button" || c == "engine-button") {
        if (n != 3 || !upDown(t[1], down)) return c + " takes down|up NAME";
    } else if (c == "set") {
        if (n < 3 || !Inspector::parseLiteral(t[n - 1], v))
            return "set takes TARGET VALUE (a literal)";
    } else if (c == "prefs") {
        if (n == 3 && t[1].raw == "delete") return "";
        if (n != 5 || t[1].raw != "set" ||
            (t[2].raw != "int" && t[2].raw != "float" && t[2].raw != "string"))
            return "prefs takes set int|float|string KEY VALUE, or delete KEY";
        if (!Inspector::parseLiteral(t[4], v)) return "the value of prefs set must be a literal";
        if (t[2].raw == "int" && !v.isInt()) return "prefs set int takes a whole number";
        if (t[2].raw == "float" && !v.isNumber()) return "prefs set float takes a number";
        if (t[2].raw == "string" && !v.isString()) return "prefs set string takes a quoted string";
    } else if (c == "expect") {
        if (n == 3 && t[1].raw == "log") {
            if (!t[2].quoted()) return "expect log takes a quoted text";
            return "";
        }
        std::size_t op = 0;
        for (std::size_t i = 2; i < n; ++i)
            if (isOp(t[i].raw)) op = i;
        if (op == 0 || op != n - 2) return "expect takes VALUE OP LITERAL (OP: == != < <= > >=)";
        if (!Inspector::parseLiteral(t[n - 1], v))
            return "the right side of expect must be a literal";
    } else if (c == "print") {
        if (n < 2) return "print takes a value";
    } else if (!ext.count(c)) {
        return fmt::format("unknown command \"{}\"", c);
    }
    return "";
}

}  // namespace

bool parseScript(const std::string& text, const std::string& file, std::vector<Line>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line{number, raw, {}};
        if (auto e = tokenize(raw, line.tokens)) {
            error = fmt::format("{}:{}: {}", file, number, *e);
            return false;
        }
        if (!line.tokens.empty()) out.push_back(std::move(line));
    }
    return true;
}

Runner::Runner(Engine& engine, std::string file, std::ostream& out)
    : engine_(engine), file_(std::move(file)), out_(out), inspector_(engine) {}

bool Runner::check(const std::vector<Line>& lines, std::string& error) const {
    for (const Line& l : lines) {
        const std::string e = checkLine(l.tokens, extensions_);
        if (!e.empty()) {
            error = fmt::format("{}:{}: {}", file_, l.number, e);
            return false;
        }
    }
    return true;
}

int Runner::fail(const Line& line, int code, const std::string& message) {
    out_ << fmt::format("{}:{}: {}\n", file_, line.number, message);
    out_ << fmt::format("    {}\n", line.text);
    engine_.trace().event("script.fail", {{"line", line.number}, {"message", message}});
    return code;
}

int Runner::run(const std::vector<Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (engine_.application().quitRequested()) {
            return fail(lines[i], QuitEarly, "the game quit before this line");
        }
        const int code = execute(lines[i]);
        if (code >= 0) return code;
    }
    return Done;
}

int Runner::execute(const Line& line) {
    const auto& t = line.tokens;
    const std::string& c = t[0].raw;
    std::string error;
    Value v;
    bool down = false;
    engine_.trace().event("script", {{"line", line.number}, {"command", line.text}});

    if (c == "frames") {
        Inspector::parseLiteral(t[1], v);
        engine_.runFrames(v.asInt());
    } else if (c == "wait") {
        Inspector::parseLiteral(t[1], v);
        engine_.runFor(v.asNumber());
    } else if (c == "click") {
        GameObject* o = nullptr;
        if (!inspector_.objectOf(slice(t, 1, t.size()), o, error))
            return fail(line, BadInput, error);
        auto* b = o->getComponent<Button>();
        if (!b) return fail(line, BadInput, fmt::format("\"{}\" has no button", o->path()));
        if (!b->press())
            out_ << fmt::format("{}:{}: the button \"{}\" cannot be pressed now ({})\n", file_,
                                line.number, o->path(),
                                !b->interactable ? "not interactable" : "inactive");
    } else if (c == "call") {
        Value target;
        if (!inspector_.evaluate(slice(t, 1, 2), target, error)) return fail(line, BadInput, error);
        if (!target.isRef() || !target.refObject())
            return fail(line, BadInput, "call needs an object or a component");
        const std::string method = t[2].raw;
        Component* comp = target.asRef().component;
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
        if (!h || !comp)
            return fail(line, BadInput,
                        fmt::format("no handler \"{}\" on {}", method, target.toString()));
        Value arg, coerced;
        if (t.size() == 4) Inspector::parseLiteral(t[3], arg);
        if (h->arg != ArgKind::None && arg.isNull())
            return fail(line, BadInput, fmt::format("{} takes {}", method, argKindName(h->arg)));
        if (!coerceArg(h->arg, arg, coerced))
            return fail(line, BadInput, fmt::format("{} takes {}", method, argKindName(h->arg)));
        h->call(*comp, coerced);
    } else if (c == "toggle" || c == "slide") {
        GameObject* o = nullptr;
        if (!inspector_.objectOf(slice(t, 1, 2), o, error)) return fail(line, BadInput, error);
        if (c == "toggle") {
            auto* tg = o->getComponent<Toggle>();
            if (!tg) return fail(line, BadInput, fmt::format("\"{}\" has no toggle", o->path()));
            tg->setIsOn(t[2].raw == "on");
        } else {
            auto* s = o->getComponent<Slider>();
            if (!s) return fail(line, BadInput, fmt::format("\"{}\" has no slider", o->path()));
            Inspector::parseLiteral(t[2], v);
            s->setValue(static_cast<float>(v.asNumber()));
        }
    } else if (c == "key") {
        upDown(t[1], down);
        engine_.input().setKey(*keyFromName(t[2].text()), down);
    } else if (c == "mouse") {
        upDown(t[1], down);
        Inspector::parseLiteral(t[2], v);
        engine_.input().setMouseButton(static_cast<int>(v.asInt()), down);
    } else if (c == "engine-axis") {
        Inspector::parseLiteral(t[2], v);
        engine_.input().setAxis(t[1].text(), static_cast<float>(v.asNumber()));
    } else if (c == "engine-button") {
        upDown(t[1], down);
        engine_.input().setButton(t[2].text(), down);
    } else if (c == "axis" || c == "button") {
        auto* layer = engine_.system<VirtualInputSystem>();
        if (!layer) return fail(line, BadInput, "the virtual input layer is not installed");
        if (c == "axis") {
            Inspector::parseLiteral(t[2], v);
            layer->setAxis(t[1].text(), static_cast<float>(v.asNumber()));
        } else {
            upDown(t[1], down);
            layer->setButton(t[2].text(), down);
        }
    } else if (c == "set") {
        Inspector::parseLiteral(t.back(), v);
        if (!inspector_.assign(slice(t, 1, t.size() - 1), v, error))
            return fail(line, BadInput, error);
    } else if (c == "prefs") {
        PreferenceStore& p = engine_.prefs();
        if (t[1].raw == "delete") {
            p.DeleteKey(t[2].text());
        } else {
            Inspector::parseLiteral(t[4], v);
            const std::string key = t[3].text();
            if (t[2].raw == "int")
                p.SetInt(key, static_cast<int>(v.asInt()));
            else if (t[2].raw == "float")
                p.SetFloat(key, static_cast<float>(v.asNumber()));
            else
                p.SetString(key, v.asString());
        }
        p.Save();
    } else if (c == "expect" && t.size() == 3 && t[1].raw == "log") {
        const std::string want = t[2].text();
        const auto& lines = engine_.log().lines();
        for (std::size_t i = logCursor_; i < lines.size(); ++i) {
            if (lines[i] == want) {
                logCursor_ = i + 1;
                return -1;
            }
        }
        return fail(line, ExpectFailed,
                    fmt::format("no log line \"{}\" since the last one matched", want));
    } else if (c == "expect") {
        Value actual, expected;
        if (!inspector_.evaluate(slice(t, 1, t.size() - 2), actual, error))
            return fail(line, BadInput, error);
        Inspector::parseLiteral(t.back(), expected);
        bool ok = false;
        if (!Inspector::compare(actual, t[t.size() - 2].raw, expected, ok, error))
            return fail(line, BadInput, error);
        if (!ok) {
            std::string valueText;
            for (std::size_t i = 1; i + 2 < t.size(); ++i)
                valueText += (i > 1 ? " " : "") + t[i].raw;
            return fail(line, ExpectFailed,
                        fmt::format("expected {} {} {}, got {}", valueText, t[t.size() - 2].raw,
                                    expected.toLiteral(), actual.toLiteral()));
        }
    } else if (c == "print") {
        if (!inspector_.evaluate(slice(t, 1, t.size()), v, error))
            return fail(line, BadInput, error);
        out_ << v.toString() << "\n";
    } else if (auto it = extensions_.find(c); it != extensions_.end()) {
        const int code = it->second(slice(t, 1, t.size()), error);
        if (code > 0) return fail(line, code, error);
        if (!error.empty()) out_ << error << "\n";
    } else {
        return fail(line, BadInput, fmt::format("\"{}\" is not available yet", c));
    }
    return -1;
}

}  // namespace pounce::script
