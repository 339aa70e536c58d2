#pragma once
// The loader's view of a parsed JSON file: the few questions the compiler asks of a value
// (its kind, its number, its members in name order), so that the compiler does not depend on
// how the text was parsed. Members are visited in name order, a name given twice counting
// once with its last value, which is the order every content error is found in.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content.h"
#include "engine/value.h"

namespace pounce {

// A file's text as a value, quoted for an error: `{"a": 1}`, shortened when it is long.
std::string quoteJson(const nlohmann::json& j);
// A name quoted for an error, shortened when it is long.
std::string quoteName(std::string_view name);

// Reads one file of the folder; `what` names it in the error ("the build list").
std::optional<ContentError> readFile(const std::filesystem::path& file, std::string& text,
                                     std::string_view what);

struct ParseOutcome {
    nlohmann::json doc;
    std::optional<ContentError> error;
};
// The text as a document, or an error with the file, the line and the column.
ParseOutcome parseJson(const std::string& text, const std::string& file);

// The JSON library's message without its "[json.exception.type.N] " prefix.
std::string jsonReason(const nlohmann::json::exception& e);

// Runs `body`, which reads one file; any error of the JSON library it meets becomes an error
// that names the file. The checks test kinds before they read, so this is the net under them,
// not the way errors are normally found.
template <class Body>
std::optional<ContentError> guarded(const std::string& file, Body&& body) {
    try {
        return body();
    } catch (const nlohmann::json::exception& e) {
        return ContentError{file + ": bad content: " + jsonReason(e)};
    }
}

// A value of a document parsed by nlohmann's library; the document outlives it.
class JsonNode {
  public:
    JsonNode() = default;  // no value, to be assigned
    explicit JsonNode(const nlohmann::json& j) : j_(&j) {}

    bool isObject() const { return j_->is_object(); }
    bool isArray() const { return j_->is_array(); }
    bool isString() const { return j_->is_string(); }
    bool isBool() const { return j_->is_boolean(); }
    bool isNumber() const { return j_->is_number(); }
    bool isInteger() const { return j_->is_number_integer(); }
    bool isNull() const { return j_->is_null(); }

    std::string_view string() const { return j_->get_ref<const std::string&>(); }
    bool boolean() const { return j_->get<bool>(); }
    double number() const { return j_->get<double>(); }
    // Integers that fit in 64 bits as integers, every other number as a double (so an
    // unsigned 2^64-1 is a large number, never -1).
    Value numberValue() const {
        if (j_->is_number_unsigned()) {
            const auto u = j_->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        if (j_->is_number_integer()) return j_->get<std::int64_t>();
        return j_->get<double>();
    }

    // Entries of a list, or members of an object (a name given twice may count twice).
    std::size_t size() const { return j_->size(); }
    template <class F>  // f(JsonNode) -> std::optional<ContentError>; the first error stops it
    std::optional<ContentError> eachItem(F&& f) const {
        for (const auto& v : *j_)
            if (auto e = f(JsonNode(v))) return e;
        return std::nullopt;
    }

    std::optional<JsonNode> member(std::string_view key) const {
        const auto it = j_->find(key);
        if (it == j_->end()) return std::nullopt;
        return JsonNode(*it);
    }
    std::optional<std::pair<std::string_view, JsonNode>> firstMember() const {
        if (j_->empty()) return std::nullopt;
        const auto it = j_->begin();
        return std::pair(std::string_view(it.key()), JsonNode(it.value()));
    }
    template <class F>  // f(std::string_view key, JsonNode), in the document's (name) order
    void eachRawMember(F&& f) const {
        for (auto it = j_->begin(); it != j_->end(); ++it)
            f(std::string_view(it.key()), JsonNode(it.value()));
    }

    std::string quote() const { return quoteJson(*j_); }

  private:
    const nlohmann::json* j_ = nullptr;
};

}  // namespace pounce
