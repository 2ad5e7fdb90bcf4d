// The settings store opening a file the fuzzer wrote: rows of any type tag and any value (integer,
// real, text, blob or null) under the game's keys or any bytes, or, now and then, a file of raw
// bytes. The store must load it or set it aside, read every key as every type, and keep what is
// written again across a reopen.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <variant>

#include "app/color_manager.h"
#include "app/player_data_template.h"
#include "engine/data/settings_store.h"
#include "fuzz_support.h"
#include "match/game_manager.h"

namespace {
namespace fs = std::filesystem;

// The order matters: values read before the reopen are matched to these keys by index.
const char* const kKeys[] = {
    app::PlayerDataTemplate::PLAYER_PREFS_NICKNAME,
    app::PlayerDataTemplate::PLAYER_PREFS_BEST_SCORE,
    app::ColorManager::PLAYER_COLOR_INDEX,
    match::GameManager::kBestScoreKey,
    "first_launch",
    "Brantlemoor_AppLaunchCount",
};
constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

// One folder for the whole run, emptied before each input.
const fs::path& Folder() {
    // Made on the first call and kept. The process id keeps fuzzing processes that run side by
    // side out of each other's folder.
    static const fs::path folder = [] {
        const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        fs::path f = base / ("tangle-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return f;
    }();
    return folder;
}

// Turns the input into rows of a settings table until the bytes run out. Each pass takes at least
// the key byte, so the loop ends; a row cut short is filled up with the reader's zeros and empty
// strings.
void WriteRows(const std::string& path, fuzz::Reader& in) {
    sqlite3* db = nullptr;
    FUZZ_CHECK(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    FUZZ_CHECK(sqlite3_exec(db,
                            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                            "NOT NULL, value) WITHOUT ROWID",
                            nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_stmt* put = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, ?2, ?3)", -1,
                                  &put, nullptr) == SQLITE_OK);
    while (!in.empty()) {
        const uint8_t keyChoice = in.Byte();
        // With 6 known keys, bytes 0 to 11 pick one of them (7 gives 7 % 6 = 1, the best score)
        // and 12 to 255 read a key from the input. A repeated key replaces its earlier row.
        const std::string key =
            keyChoice < 2 * kKeyCount ? std::string(kKeys[keyChoice % kKeyCount]) : in.Bytes();
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const uint8_t typeChoice = in.Byte();
        // Bytes 0 to 199 give the small tags 0 to 4 (13 gives 3); higher ones take a full 64-bit
        // tag, which may lie far outside that range.
        if (typeChoice < 200)
            sqlite3_bind_int(put, 2, typeChoice % 5);
        else
            sqlite3_bind_int64(put, 2, in.Take<int64_t>());
        switch (in.Byte() % 6) {
            case 0:
                sqlite3_bind_int64(put, 3, in.Take<int64_t>());
                break;
            case 1:
                sqlite3_bind_int(put, 3, in.Take<int32_t>());
                break;
            case 2:
                sqlite3_bind_double(put, 3, in.Take<double>());
                break;
            case 3: {
                const std::string v = in.Bytes();
                // SQLite must take its own copy of the bytes, because v is gone before the
                // statement is stepped.
                sqlite3_bind_text(put, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                break;
            }
            case 4: {
                const std::string v = in.Bytes();
                sqlite3_bind_blob(put, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(put, 3);
                break;
        }
        // The result is not checked: a row that SQLite refuses is simply left out.
        sqlite3_step(put);
        // A stepped statement must be reset before it accepts new bindings.
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}

using Value = std::variant<int, float, std::string>;

// Reads a key as the type it is stored under. A key with no value falls to the string case, so
// writing the result back stores it as text.
Value Read(const engine::SettingsStore& store, const char* key) {
    switch (store.GetType(key)) {
        case engine::SettingType::Int:
            return store.GetInt(key, -1);
        case engine::SettingType::Float:
            return store.GetFloat(key, -1.0f);
        default:
            return store.GetString(key, "");
    }
}

// Equality that counts NaN as equal to NaN, which == alone would report as a lost value. The types
// must agree too: int 1 and float 1.0 differ.
bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return (std::isnan(*f) && std::isnan(g)) || *f == g;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::error_code ec;
    // Anything left over from the previous input would make this run depend on it, and a failure
    // would not reproduce from its input alone.
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const std::string path = (Folder() / engine::SettingsStore::kFileName).string();

    fuzz::Reader in{data, size};
    // Only a first byte of 0xFF selects the raw file; any other is used up as the choice and rows
    // follow. Empty input reads as 0 and gives a table without rows.
    if (in.Byte() == 0xFF) {
        // The file is the rest of the input, whatever it is.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(in.data), static_cast<std::streamsize>(in.size));
    } else {
        WriteRows(path, in);
    }

    std::vector<Value> written;
    {
        // The inner scope destroys this store before the file is opened again.
        engine::SettingsStore store;
        FUZZ_CHECK(store.OpenFile(path).ok());
        for (const char* key : kKeys) {
            // Every reader the game has, on every key, whatever it holds.
            const engine::SettingType type = store.GetType(key);
            // 7 and "seven" are fallbacks: each getter must return its own when the key is missing
            // or holds another type. Where the type does match, the value itself is not checked.
            const int i = store.GetInt(key, 7);
            const float f = store.GetFloat(key, 7.0f);
            const std::string s = store.GetString(key, "seven");
            FUZZ_CHECK(store.HasKey(key) == (type != engine::SettingType::None));
            if (type != engine::SettingType::Int)
                FUZZ_CHECK(i == 7);
            if (type != engine::SettingType::Float)
                FUZZ_CHECK(f == 7.0f);
            if (type != engine::SettingType::String)
                FUZZ_CHECK(s == "seven");
        }
        // Writing each value back keeps it, and what the game writes replaces whatever was there.
        for (const char* key : kKeys) {
            const Value v = Read(store, key);
            if (const int* i = std::get_if<int>(&v))
                store.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&v))
                store.SetFloat(key, *f);
            else
                store.SetString(key, std::get<std::string>(v));
        }
        // Set after the write-back so that it wins whatever type the key held; the values
        // collected below then include the 12.
        store.SetInt(match::GameManager::kBestScoreKey, 12);
        FUZZ_CHECK(store.Save());
        for (const char* key : kKeys)
            written.push_back(Read(store, key));
    }
    engine::SettingsStore again;
    FUZZ_CHECK(again.OpenFile(path).ok());
    for (size_t k = 0; k < kKeyCount; ++k)
        FUZZ_CHECK(Same(written[k], Read(again, kKeys[k])));
    FUZZ_CHECK(again.GetInt(match::GameManager::kBestScoreKey) == 12);
    return 0;
}
