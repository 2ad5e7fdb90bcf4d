// The settings store's values in memory, the same behind every backend (the SQLite file on the
// desktop, local storage in a page): typed reads and writes, and every change handed to the
// backend's WriteUnsaved while the store is open.
#include <string>
#include <utility>
#include <variant>

#include "engine/data/settings_store.h"

namespace engine {

void SettingsStore::Put(std::string_view key, Value value) {
    if (auto it = _values.find(key); it != _values.end()) {
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    if (!IsOpen())
        return;
    _unsaved.emplace(key);
    WriteUnsaved();
}

void SettingsStore::Remove(std::string_view key) {
    if (auto it = _values.find(key); it != _values.end())
        _values.erase(it);
    if (!IsOpen())
        return;
    // Written even when absent here: the backend may hold an entry that did not load.
    _unsaved.emplace(key);
    WriteUnsaved();
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _values.find(key);
    const int* value = it == _values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    const float* value = it == _values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    const std::string* value =
        it == _values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

SettingType SettingsStore::GetType(std::string_view key) const {
    const auto it = _values.find(key);
    if (it == _values.end())
        return SettingType::None;
    switch (it->second.index()) {
        case 0:
            return SettingType::Int;
        case 1:
            return SettingType::Float;
        default:
            return SettingType::String;
    }
}

bool SettingsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    Remove(key);
}

void SettingsStore::DeleteAll() {
    _values.clear();
    if (!IsOpen())
        return;
    _unsaved.clear();
    _unsavedClear = true;
    WriteUnsaved();
}

bool SettingsStore::Save() {
    return WriteUnsaved();
}

SettingsStore& SettingsStore::Instance() {
    static SettingsStore store;
    return store;
}

}  // namespace engine
