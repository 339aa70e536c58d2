// TEMPORARY in-memory store until the SQLite one lands.
#include <map>
#include <variant>
#include "engine/engine.h"
#include "engine/prefs/preference_store.h"
namespace pounce {
namespace {
// Keeps each preference in one map as the type it was written with: the variant's index is 0 for
// int, 1 for float and 2 for string, and each getter tests it. The values live only as long as the
// object, since Save() writes nothing.
class MemStore : public PreferenceStore {
  // std::less<> lets find() take a string_view directly; only the setters build a std::string key.
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> m;
public:
  // Types are not converted: after SetFloat("x", 3.0f), GetInt("x", 7) gives 7 although
  // HasKey("x") is true.
  int GetInt(std::string_view k, int d) const override { auto it = m.find(k); return it != m.end() && it->second.index() == 0 ? std::get<0>(it->second) : d; }
  float GetFloat(std::string_view k, float d) const override { auto it = m.find(k); return it != m.end() && it->second.index() == 1 ? std::get<1>(it->second) : d; }
  std::string GetString(std::string_view k, std::string_view d) const override { auto it = m.find(k); return it != m.end() && it->second.index() == 2 ? std::get<2>(it->second) : std::string(d); }
  // Replaces the old value together with its type, so a former string reads as the default from
  // then on.
  void SetInt(std::string_view k, int v) override { m[std::string(k)] = v; }
  void SetFloat(std::string_view k, float v) override { m[std::string(k)] = v; }
  void SetString(std::string_view k, std::string_view v) override { m[std::string(k)] = std::string(v); }
  bool HasKey(std::string_view k) const override { return m.find(k) != m.end(); }
  // Deleting an absent key does nothing.
  void DeleteKey(std::string_view k) override { auto it = m.find(k); if (it != m.end()) m.erase(it); }
  void DeleteAll() override { m.clear(); }
  void Save() override {}
};
}
// Path and reporter are ignored, and each call makes a separate, empty store.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string&, Reporter) { return std::make_unique<MemStore>(); }
std::string PreferenceStore::defaultPath() { return ":memory:"; }
// These static calls hold no state; they forward to the store of the current engine.
int PlayerPrefs::GetInt(std::string_view k, int d) { return Engine::current().prefs().GetInt(k, d); }
float PlayerPrefs::GetFloat(std::string_view k, float d) { return Engine::current().prefs().GetFloat(k, d); }
std::string PlayerPrefs::GetString(std::string_view k, std::string_view d) { return Engine::current().prefs().GetString(k, d); }
void PlayerPrefs::SetInt(std::string_view k, int v) { Engine::current().prefs().SetInt(k, v); }
void PlayerPrefs::SetFloat(std::string_view k, float v) { Engine::current().prefs().SetFloat(k, v); }
void PlayerPrefs::SetString(std::string_view k, std::string_view v) { Engine::current().prefs().SetString(k, v); }
bool PlayerPrefs::HasKey(std::string_view k) { return Engine::current().prefs().HasKey(k); }
void PlayerPrefs::DeleteKey(std::string_view k) { Engine::current().prefs().DeleteKey(k); }
void PlayerPrefs::Save() { Engine::current().prefs().Save(); }
}
