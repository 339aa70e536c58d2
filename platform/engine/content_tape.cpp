// The quick way to compile a scene or template file: the text is parsed by simdjson into its
// flat tape (one buffer for the whole file, no allocation per value) and compiled straight from
// it. Anything the quick way does not accept, it leaves to nlohmann's parse and the same
// compiler: a file in error is always reported by that path, so every error reads the same
// whichever way the file went first. simdjson's forward-only On-Demand reader does not fit the
// compiler, which looks up a member before it reads the others and counts a file's objects
// before it builds them.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <simdjson.h>

#include "engine/content.h"
#include "engine/content_compiler.h"
#include "engine/content_json.h"
#include "engine/short_text.h"

namespace pounce {

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {
// Files nest no deeper than this on the quick way; deeper ones go the full way, which says
// where they pass the limit of 512.
constexpr std::size_t kQuickDepth = 500;
}  // namespace

// A value of a tape, with the questions content_json.h's JsonNode answers, the same way:
// members in name order, a name given twice counting once with its last value.
class TapeNode {
  public:
    explicit TapeNode(element e) : e_(e), type_(e.type()) {}

    bool isObject() const { return type_ == element_type::OBJECT; }
    bool isArray() const { return type_ == element_type::ARRAY; }
    bool isString() const { return type_ == element_type::STRING; }
    bool isBool() const { return type_ == element_type::BOOL; }
    bool isNumber() const { return isInteger() || type_ == element_type::DOUBLE; }
    bool isInteger() const { return type_ == element_type::INT64 || type_ == element_type::UINT64; }
    bool isNull() const { return type_ == element_type::NULL_VALUE; }

    std::string_view string() const { return e_.get_string().value_unsafe(); }
    bool boolean() const { return e_.get_bool().value_unsafe(); }
    double number() const {
        switch (type_) {
            case element_type::INT64:
                return static_cast<double>(e_.get_int64().value_unsafe());
            case element_type::UINT64:
                return static_cast<double>(e_.get_uint64().value_unsafe());
            default:
                return e_.get_double().value_unsafe();
        }
    }
    // The tape keeps an integer as a signed one whenever it fits; unsigned ones are larger.
    Value numberValue() const {
        switch (type_) {
            case element_type::INT64:
                return e_.get_int64().value_unsafe();
            case element_type::UINT64:
                return static_cast<double>(e_.get_uint64().value_unsafe());
            default:
                return number();
        }
    }

    std::size_t size() const {
        if (isArray()) return e_.get_array().value_unsafe().size();
        if (isObject()) return e_.get_object().value_unsafe().size();
        return 0;
    }
    template <class F>
    std::optional<ContentError> eachItem(F&& f) const {
        const simdjson::dom::array array = e_.get_array().value_unsafe();
        for (element item : array)
            if (auto e = f(TapeNode(item))) return e;
        return std::nullopt;
    }

    std::optional<TapeNode> member(std::string_view key) const {
        std::optional<TapeNode> found;
        const simdjson::dom::object object = e_.get_object().value_unsafe();
        for (const auto& m : object)
            if (m.key == key) found = TapeNode(m.value);  // the last of a name given twice
        return found;
    }
    template <class F>  // f(std::string_view key, TapeNode), in the file's order
    void eachRawMember(F&& f) const {
        const simdjson::dom::object object = e_.get_object().value_unsafe();
        for (const auto& m : object)
            f(m.key, TapeNode(m.value));
    }

    // Errors are reported by the full way; this is for completeness.
    std::string quote() const { return shortText(simdjson::minify(e_)); }

  private:
    element e_;
    element_type type_;  // read from the tape once: every question starts with it
};

namespace {
// Thrown by the quick way to give up: the full way then reads the file.
struct NotQuick {};
}  // namespace

// The parser's working memory, and parts parsed the quick way.
struct Content::Tapes {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    std::map<std::string, std::unique_ptr<simdjson::dom::document>> parts;

    Tapes() {
        if (parser.allocate(0, kQuickDepth)) throw std::bad_alloc();
    }

    // The text's tape in `doc`; false when the quick way does not take it.
    bool parse(const std::string& text, simdjson::dom::document& doc, element& root) {
        return !parser.parse_into_document(doc, text.data(), text.size()).get(root);
    }
};

Content::Content(std::filesystem::path dir, AssetTable& assets)
    : dir_(std::move(dir)), assets_(assets), tapes_(std::make_unique<Tapes>()) {}
Content::~Content() = default;

namespace {

// Compiles the text the quick way; false (and nothing kept) when it gives up or meets an error.
template <class Compile>
bool quickly(Content::Tapes& tapes, const std::string& text, Compile&& compile) {
    simdjson::dom::document doc;
    element root;
    if (!tapes.parse(text, doc, root)) return false;
    try {
        return !compile(TapeNode(root));
    } catch (const NotQuick&) {
        return false;
    } catch (const simdjson::simdjson_error&) {
        return false;
    }
}

}  // namespace

std::function<std::optional<TapeNode>(const std::string&, std::optional<ContentError>&)>
Content::partTapes() {
    return
        [this](const std::string& name, std::optional<ContentError>&) -> std::optional<TapeNode> {
            auto& slot = tapes_->parts[name];
            if (!slot) {
                std::filesystem::path file;
                std::string text;
                auto doc = std::make_unique<simdjson::dom::document>();
                element root;
                if (readNamed("parts", "part", name, file, text) ||
                    !tapes_->parse(text, *doc, root) || root.type() != element_type::OBJECT)
                    throw NotQuick{};
                slot = std::move(doc);
            }
            return TapeNode(slot->root());
        };
}

std::shared_ptr<const SceneBlueprint> Content::compileSceneQuickly(const std::string& text,
                                                                   const std::string& file,
                                                                   const std::string& name) {
    auto blueprint = std::make_shared<SceneBlueprint>();
    if (!quickly(*tapes_, text, [&](TapeNode doc) {
            Compiler<TapeNode> c(partTapes(), *this, assets_, file, *blueprint->arena,
                                 Compiler<TapeNode>::Count::AsBuilt);
            return c.compileScene(doc, name, *blueprint);
        }))
        return nullptr;
    return blueprint;
}

std::shared_ptr<const ObjectBlueprint> Content::compileTemplateQuickly(const std::string& text,
                                                                       const std::string& file) {
    auto tree = std::make_shared<ObjectTree>();
    if (!quickly(*tapes_, text, [&](TapeNode doc) {
            Compiler<TapeNode> c(partTapes(), *this, assets_, file, tree->arena,
                                 Compiler<TapeNode>::Count::AsBuilt);
            return c.compileRoot(doc, tree->root);
        }))
        return nullptr;
    return ObjectTree::share(std::move(tree));
}

}  // namespace pounce
