// PlayerPrefs: the game's calls, forwarded to the running engine's store. Kept apart from the
// store itself so the store builds and tests without the engine.
#include "engine/engine.h"
#include "engine/prefs/preference_store.h"

namespace pounce {

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Engine::current().prefs().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Engine::current().prefs().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Engine::current().prefs().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Engine::current().prefs().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Engine::current().prefs().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Engine::current().prefs().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Engine::current().prefs().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Engine::current().prefs().DeleteKey(key);
}
void PlayerPrefs::Save() {
    Engine::current().prefs().Save();
}

}  // namespace pounce
