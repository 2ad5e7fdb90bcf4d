// The settings store in a page: the same store as on the desktop, kept in the browser's local
// storage. The whole store is one storage item, rewritten on every change: the browser has it when
// the call returns, and the store is a few keys. Bytes are written as hex, floats as their bit
// pattern, so every value round trips exactly. Without local storage (node, or storage turned off)
// the store is memory-only for the run.
#include "engine/data/settings_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/log.h"

namespace engine {

namespace {

// clang-format off
EM_JS(int, ta_storage_available, (), {
    try {
        if (typeof localStorage === 'undefined' || localStorage === null) return 0;
        const probe = '__tangle_arena_probe__';
        localStorage.setItem(probe, '1');
        localStorage.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// The item's text (malloc'd, the caller frees it), or null when there is none.
EM_JS(char*, ta_storage_get, (const char* name), {
    try {
        const text = localStorage.getItem(UTF8ToString(name));
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, ta_storage_set, (const char* name, const char* text), {
    try {
        localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// The desktop store's type numbers, so the two read alike.
constexpr char kTypeInt = '1';
constexpr char kTypeFloat = '2';
constexpr char kTypeString = '3';
// The first line of an item, so that anything else under the name is recognised as foreign.
constexpr const char* kHeader = "tangle-arena-settings 1\n";

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool Unhex(std::string_view text, std::string& out) {
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    const auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool ParseInt64(std::string_view text, int64_t& out) {
    if (text.empty() || text.size() > 20)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtoll(copy.c_str(), &end, 10);
    return end == copy.c_str() + copy.size();
}

std::string ReadItem(const std::string& name, bool& present) {
    char* text = ta_storage_get(name.c_str());
    present = text != nullptr;
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

// In a page `_path` names the storage item; the store is backed while it is set.
bool SettingsStore::IsOpen() const {
    return !_path.empty();
}

SettingsOpenResult SettingsStore::OpenFile(const std::string& path) {
    Close();
    if (path.empty())
        return {"No settings name was given; choose a data folder."};
    if (!ta_storage_available()) {
        Log::Warning("This browser keeps no local storage; settings last for this visit only.");
        return {};
    }
    _path = path;
    const std::string why = LoadValues();
    _loaded = why.empty();
    if (why.empty())
        return {};
    // Keep what could not be read under another name, never drop it, and start afresh.
    _values.clear();
    bool present = false;
    const std::string old = ReadItem(_path, present);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
    const std::string aside = _path + ".broken-" + stamp;
    if (!ta_storage_set(aside.c_str(), old.c_str()) || !ta_storage_set(_path.c_str(), kHeader)) {
        const std::string failed = "The settings '" + _path + "' cannot be used (" + why +
                                   ") nor set aside; clear the site's storage.";
        _path.clear();
        return {failed};
    }
    Log::Warning(
        "The settings {} could not be used ({}); they were set aside as {} and a fresh "
        "store was started.",
        _path, why, aside);
    return {};
}

void SettingsStore::Close() {
    CloseDatabase();
    _path.clear();
    _unsaved.clear();
    _unsavedClear = false;
    _writeFailing = false;
    _readOnly = false;
}

// A page has no database: its handles stay null, and nothing locks local storage.
void SettingsStore::CloseDatabase() {
    _db = nullptr;
    _put = _delete = _clear = nullptr;
    _values.clear();
    _loaded = false;
    _schemaMissing = false;
}

bool SettingsStore::IsWritable() const {
    return IsOpen() && !_readOnly;
}

void SettingsStore::SetBusyTimeout(int milliseconds) {
    _busyTimeoutMs = std::max(0, milliseconds);
}

std::string SettingsStore::LoadValues() {
    _values.clear();
    bool present = false;
    const std::string text = ReadItem(_path, present);
    if (!present)
        return {};
    const std::string_view all(text);
    if (all.substr(0, std::strlen(kHeader)) != kHeader)
        return "not this game's settings";
    size_t at = std::strlen(kHeader);
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        // type, hex key and value, separated by spaces
        const size_t a = line.find(' ');
        const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        std::string key;
        if (line.size() < 2 || line[1] != ' ' || b == std::string_view::npos ||
            !Unhex(line.substr(a + 1, b - a - 1), key))
            return "a damaged entry";
        const std::string_view value = line.substr(b + 1);
        int64_t number = 0;
        if (line[0] == kTypeInt && ParseInt64(value, number) && number >= INT32_MIN &&
            number <= INT32_MAX) {
            _values[key] = static_cast<int>(number);
        } else if (line[0] == kTypeFloat && ParseInt64(value, number) && number >= 0 &&
                   number <= UINT32_MAX) {
            const uint32_t bits = static_cast<uint32_t>(number);
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            _values[key] = f;
        } else if (std::string bytes; line[0] == kTypeString && Unhex(value, bytes)) {
            _values[key] = std::move(bytes);
        } else {
            return "a damaged entry";
        }
    }
    return {};
}

// The whole store in one item, so a write keeps every change or none.
bool SettingsStore::WriteUnsaved() {
    if (!IsOpen())
        return false;
    if (_unsaved.empty() && !_unsavedClear)
        return true;
    std::string text = kHeader;
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) {
            text += std::string{kTypeInt, ' '} + Hex(key) + ' ' + std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            uint32_t bits = 0;
            std::memcpy(&bits, f, sizeof bits);
            text += std::string{kTypeFloat, ' '} + Hex(key) + ' ' + std::to_string(bits);
        } else {
            text +=
                std::string{kTypeString, ' '} + Hex(key) + ' ' + Hex(std::get<std::string>(value));
        }
        text += '\n';
    }
    if (!ta_storage_set(_path.c_str(), text.c_str())) {
        if (!_writeFailing) {
            Log::Warning(
                "Cannot write the settings {} (the browser's storage refused it); "
                "changes are kept for this visit and retried on the next write.",
                _path);
        }
        _writeFailing = true;
        return false;
    }
    _unsaved.clear();
    _unsavedClear = false;
    _writeFailing = false;
    return true;
}

void SettingsStore::SetIntAtLeast(std::string_view key, int value) {
    // The page's storage is read whole at open, so the value held is the stored one.
    if (GetType(key) == SettingType::Int)
        value = std::max(value, GetInt(key));
    Put(key, value);
}

SettingsOpenResult SettingsStore::Open(const std::string& directory) {
    if (directory.empty())
        return {"No data folder was given; choose a data folder."};
    return Instance().OpenFile(directory + "/" + kFileName);
}

// In a page the "folder" is only the first part of the storage item's name.
std::string DefaultDataDirectory() {
    return "tangle-arena";
}

}  // namespace engine
