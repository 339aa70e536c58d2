#pragma once
// Persistent int, float and string values by key, one kind per key. Reads come from memory;
// Save writes what changed to one SQLite file. A store is used from one thread (the main
// thread); changes that were never Saved are not written when it is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pounce {

// One key's value, as the store holds it.
struct StoredValue {
    enum class Kind { Int, Float, String } kind = Kind::Int;
    std::string key;
    int i = 0;
    float f = 0.0f;
    std::string s;
    bool operator==(const StoredValue&) const = default;
};

class PreferenceStore {
  public:
    using Reporter = std::function<void(const std::string&)>;

    // Opens the store at `path`; ":memory:" keeps values for this run only. A file that is not
    // a valid store is reported through `report` in one line, moved aside untouched, and the
    // store starts empty. Never throws.
    static std::unique_ptr<PreferenceStore> open(const std::string& path, Reporter report = {});
    // The store's default file under the user's data folder.
    static std::string defaultPath();

    virtual ~PreferenceStore() = default;

    // Absent key, or a key of another kind: the reader's default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // The keys that hold a value (0 for a fresh store).
    virtual std::size_t keyCount() const = 0;
    // Every key that holds a value, in key order (what a recorded session starts from).
    virtual std::vector<StoredValue> values() const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every change so far durable (it survives the process being killed right after).
    virtual void Save() = 0;
};

// The game's store calls (the running engine's store).
struct PlayerPrefs {
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void Save();
};

}  // namespace pounce
