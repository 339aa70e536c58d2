#pragma once
// Reads and writes the running game for scenario scripts: components by type (@Type), objects
// by path, fields and properties through the registry, statics, the store, and a few engine
// values. Extra named values (the ad counters) come from providers.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/result.h"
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
        std::function<Result<void>(const Value&)> set;
    };
    void addValue(NamedValue v) { named_.push_back(std::move(v)); }
    const std::vector<NamedValue>& namedValues() const { return named_; }
    // The ways of naming a value other than the named values, for the reference.
    static std::vector<Form> valueForms();

    // Named values decided at the moment of reading; the provider returns nothing for names it
    // does not know.
    using Provider = std::function<std::optional<Value>(const std::string& name)>;
    void addProvider(Provider p) { providers_.push_back(std::move(p)); }

    // The value an expression names, or why it cannot be read.
    Result<Value> evaluate(const std::vector<Token>& tokens) const;
    // Sets what a value expression names (a field, an element or part of one, a property, a
    // static or a settable named value) to a literal.
    Result<void> assign(const std::vector<Token>& target, const Value& value);
    // The object a value refers to (an object, or a component's object).
    Result<GameObject*> objectOf(const std::vector<Token>& tokens) const;

    static Result<Value> parseLiteral(const Token& token);
    // Whether `a OP b` holds, or why the two cannot be compared so.
    static Result<bool> compare(const Value& a, const std::string& op, const Value& b);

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
    // A static named with trailing steps ("Type.list[2]", "field.x").
    struct StaticPath {
        const StaticInfo* info = nullptr;
        std::vector<Step> steps;
    };
    static Result<Chain> parseChain(const std::string& raw);
    static Result<std::vector<Step>> parseSteps(const std::string& r, std::size_t i);
    static Result<StaticPath> splitStatic(const std::string& raw);
    Result<void> assignField(const Value& holder, const std::string& field, const Value& value);
    static Result<Value> replacePart(const Value& whole, const std::vector<Step>& steps,
                                     std::size_t at, const Value& value);
    Result<Value> evalHead(const Chain& c) const;
    Result<Value> stepInto(const Value& in, const Step& s) const;
    Result<Value> evalChain(const Chain& c, std::size_t steps) const;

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
