#pragma once
// Reads and writes the running game for scenario scripts: components by type (@Type), objects
// by path, fields and properties through the registry, statics, the store, and a few engine
// values. Extra named values (the ad counters) come from providers.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/value.h"
#include "script/form.h"
#include "script/tokenizer.h"

namespace pounce {
class Engine;
class GameObject;
class Component;
struct StaticInfo;
}  // namespace pounce

namespace pounce::script {

class Inspector {
  public:
    explicit Inspector(Engine& engine);

    // A value read by its name alone ("scene", "ads.video.shown"), settable when `set` is given.
    struct NamedValue {
        Form form;  // form.syntax is the name
        std::function<Value()> get;
        std::function<bool(const Value&, std::string& error)> set;
    };
    void addValue(NamedValue v) { named_.push_back(std::move(v)); }
    const std::vector<NamedValue>& namedValues() const { return named_; }
    // The ways of naming a value other than the named values, for the reference.
    static std::vector<Form> valueForms();

    // Named values decided at the moment of reading; the provider returns nothing for names it
    // does not know.
    using Provider = std::function<std::optional<Value>(const std::string& name)>;
    void addProvider(Provider p) { providers_.push_back(std::move(p)); }

    // Evaluates a value expression; false with `error` set when it cannot.
    bool evaluate(const std::vector<Token>& tokens, Value& out, std::string& error) const;
    // Sets what a value expression names (a field, an element or part of one, a property, a
    // static or a settable named value) to a literal.
    bool assign(const std::vector<Token>& target, const Value& value, std::string& error);
    // The object a value refers to (an object, or a component's object).
    bool objectOf(const std::vector<Token>& tokens, GameObject*& object, std::string& error) const;

    static bool parseLiteral(const Token& token, Value& out, std::string* error = nullptr);
    // Compares two values with OP; false with `error` when they cannot be compared so.
    static bool compare(const Value& a, const std::string& op, const Value& b, bool& result,
                        std::string& error);

  private:
    struct Step {
        std::string field;  // empty for an index step
        long index = -1;
    };
    struct Chain {
        enum class Head { Type, Path, Literal } head;
        Value literal;
        std::string name;
        std::vector<Step> steps;
    };
    static bool parseChain(const std::string& raw, Chain& out, std::string& error);
    static bool parseSteps(const std::string& r, std::size_t i, std::vector<Step>& out,
                           std::string& error);
    // A static named with trailing steps ("Type.list[2]", "field.x").
    static bool splitStatic(const std::string& raw, const StaticInfo*& s, std::vector<Step>& steps,
                            std::string& error);
    bool assignField(const Value& holder, const std::string& field, const Value& value,
                     std::string& error);
    static bool replacePart(const Value& whole, const std::vector<Step>& steps, std::size_t at,
                            const Value& value, Value& out, std::string& error);
    bool evalHead(const Chain& c, Value& out, std::string& error) const;
    bool stepInto(const Value& in, const Step& s, Value& out, std::string& error) const;
    bool evalChain(const Chain& c, std::size_t steps, Value& out, std::string& error) const;

    Engine& engine_;
    std::vector<NamedValue> named_;
    std::vector<Provider> providers_;
};

// The error for a field or a handler a component lacks, with the names it has:
// `ControlBackground has no field "musik" (its fields: musicBk, ...)`.
std::string noField(const Component& c, const std::string& field);
std::string noHandler(const Component& c, const std::string& handler, const std::string& on);
// An object's: the handlers of each of its components (`Loader (ProgressSceneLoader has ...)`).
std::string noHandler(const GameObject& o, const std::string& handler);

}  // namespace pounce::script
