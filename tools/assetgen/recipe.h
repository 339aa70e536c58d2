#pragma once
// Reading a recipe: every value is taken through a node that knows its file and its field path,
// so a bad recipe is reported as "file: field: what is wrong" and never crashes the generator.
#include <initializer_list>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

// The one error shape of the generator: the file, the field path inside it, and what is wrong.
struct RecipeError : std::runtime_error {
    std::string file;
    std::string field;  // "layers[0].wave"; empty when the whole file is at fault
    std::string problem;
    RecipeError(std::string file, std::string field, std::string problem);
};

class RecipeNode {
  public:
    RecipeNode(const nlohmann::json& value, std::string file, std::string path = {});

    const std::string& file() const { return *file_; }
    const std::string& path() const { return path_; }
    const nlohmann::json& json() const { return *value_; }

    bool has(const std::string& key) const;
    // A child object or value; required unless a default is given to the typed readers below.
    RecipeNode at(const std::string& key) const;
    std::vector<RecipeNode> list(const std::string& key) const;    // required array
    std::vector<RecipeNode> listOr(const std::string& key) const;  // empty when absent
    std::vector<RecipeNode> items() const;                         // this node as an array
    // Finite numbers only; a range check names its bounds in the error.
    double number(const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    double numberIn(const std::string& key, double lo, double hi) const;
    double numberIn(const std::string& key, double lo, double hi, double fallback) const;
    double asNumber() const;
    std::string text(const std::string& key) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    std::string asText() const;
    // One of a closed set of words; the error lists them.
    std::string choice(const std::string& key, std::initializer_list<const char*> options,
                       const char* fallback = nullptr) const;
    bool flag(const std::string& key, bool fallback) const;

    // Every field this object holds must have been read: a misspelt field is an error, not a
    // silently ignored value.
    void rejectUnknownFields() const;

    [[noreturn]] void fail(const std::string& problem) const;
    [[noreturn]] void fail(const std::string& key, const std::string& problem) const;

  private:
    std::string childPath(const std::string& key) const;
    const nlohmann::json* member(const std::string& key) const;
    void requireObject() const;

    const nlohmann::json* value_;
    std::shared_ptr<const std::string> file_;
    std::string path_;
    std::shared_ptr<std::set<std::string>> read_;
};

// Parses a recipe file, or its text; a syntax error is a RecipeError naming the file and the
// place.
nlohmann::json parseRecipeFile(const std::string& path, const std::string& shownName);
nlohmann::json parseRecipeText(const std::string& text, const std::string& shownName);

}  // namespace assetgen
