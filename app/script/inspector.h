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
#include "script/tokenizer.h"

namespace pounce {
class Engine;
class GameObject;
class Component;
}  // namespace pounce

namespace pounce::script {

class Inspector {
  public:
    explicit Inspector(Engine& engine) : engine_(engine) {}

    // A named value such as "ads.video.shown"; the provider returns nothing for unknown names.
    using Provider = std::function<std::optional<Value>(const std::string& name)>;
    void addProvider(Provider p) { providers_.push_back(std::move(p)); }

    // Evaluates a value expression; false with `error` set when it cannot.
    bool evaluate(const std::vector<Token>& tokens, Value& out, std::string& error) const;
    // Sets a field, property, static or object property to a literal.
    bool assign(const std::vector<Token>& target, const Value& value, std::string& error);
    // The object a value refers to (an object, or a component's object).
    bool objectOf(const std::vector<Token>& tokens, GameObject*& object, std::string& error) const;

    static bool parseLiteral(const Token& token, Value& out);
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
    static bool parseChain(const Token& token, Chain& out, std::string& error);
    bool evalHead(const Chain& c, Value& out, std::string& error) const;
    bool stepInto(const Value& in, const Step& s, Value& out, std::string& error) const;
    bool evalChain(const Chain& c, std::size_t steps, Value& out, std::string& error) const;

    Engine& engine_;
    std::vector<Provider> providers_;
};

}  // namespace pounce::script
