#include "engine/data/settings_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out another instance's write, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 200;

// The type column; values are stored without column affinity so SQLite keeps what we bind.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Keys and strings are text bound with their length, so that any bytes round trip (embedded NULs
// included) and the file stays readable with the sqlite3 tool; TEXT affinity on the key keeps a
// key typed by hand as 0 the same as "0".
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite binds NULL for a null pointer, so an empty view needs a real one.
void BindText(sqlite3_stmt* statement, int index, std::string_view bytes) {
    sqlite3_bind_text(statement, index, bytes.empty() ? "" : bytes.data(),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string();
}

// Runs a prepared write and leaves it ready for the next use.
bool Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The companion files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Renames the store and its companions out of the way; returns the new name, or empty with
// `error` set.
std::string SetAside(const std::string& path, std::string& error) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".broken-" + stamp;
    std::string target = base;
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    for (const char* suffix : kCompanions) {
        if (ec)
            break;
        if (Exists(path + suffix))
            fs::rename(path + suffix, target + suffix, ec);
    }
    if (ec) {
        error = ec.message();
        return {};
    }
    return target;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

SettingsOpenResult SettingsStore::OpenFile(const std::string& path) {
    Close();
    if (path.empty())
        return {"No settings file was given; choose a data folder."};
    std::error_code ec;
    // Absolute, so that a folder name can never be read as an SQLite URI.
    const fs::path file = fs::absolute(path, ec);
    if (ec)
        return {"Cannot resolve the settings path '" + path + "': " + ec.message() + "."};
    const fs::path folder = file.parent_path();
    fs::create_directories(folder, ec);
    std::error_code statError;
    if (ec || !fs::is_directory(folder, statError)) {
        const std::string why = ec ? ec.message() : "it is not a folder";
        return {"Cannot create the data folder '" + folder.string() + "': " + why +
                "; choose a writable folder."};
    }

    _path = file.string();
    const std::string why = OpenDatabase();
    if (why.empty())
        return {};
    CloseDatabase();

    SettingsOpenResult failed;
    if (!Exists(_path)) {
        // SQLite only says it could not open; the folder's own error is the useful one.
        const std::string cause =
            access(folder.c_str(), W_OK | X_OK) != 0 ? std::strerror(errno) : why;
        failed.error = "Cannot create the settings store '" + _path + "': " + cause +
                       "; choose a writable data folder.";
    } else {
        std::string renameError;
        const std::string aside = SetAside(_path, renameError);
        if (aside.empty()) {
            failed.error = "The settings store '" + _path + "' cannot be used (" + why +
                           ") nor set aside (" + renameError +
                           "); move it away or choose another data folder.";
        } else if (const std::string again = OpenDatabase(); !again.empty()) {
            CloseDatabase();
            failed.error = "The settings store '" + _path + "' was set aside as '" + aside +
                           "' but a fresh one cannot be created: " + again +
                           "; choose a writable data folder.";
        } else {
            Log::Warning(
                "The settings store {} could not be used ({}); it was set aside as {} "
                "and a fresh store was started.",
                _path, why, aside);
            return {};
        }
    }
    _path.clear();
    return failed;
}

void SettingsStore::Close() {
    CloseDatabase();
    _path.clear();
    _values.clear();
    _unsaved.clear();
    _unsavedClear = false;
    _writeFailing = false;
}

void SettingsStore::CloseDatabase() {
    sqlite3_finalize(_put);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_clear);
    _put = _delete = _clear = nullptr;
    sqlite3_close_v2(_db);
    _db = nullptr;
    _values.clear();
}

// Opens `_path` and checks that it is a sound, writable store; returns why not, or empty.
std::string SettingsStore::OpenDatabase() {
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return _db ? sqlite3_errmsg(_db) : "out of memory";
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(_db, "main") == 1)
        return "the file is read-only";

    // A rollback journal that lives only during a write, and a directory sync after each commit:
    // a write that returned survives a killed process and a power cut.
    {
        sqlite3_stmt* mode = nullptr;
        if (sqlite3_prepare_v2(_db, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr) !=
            SQLITE_OK) {
            return sqlite3_errmsg(_db);
        }
        const bool stepped = sqlite3_step(mode) == SQLITE_ROW;
        const std::string got = stepped ? ColumnBytes(mode, 0) : std::string();
        sqlite3_finalize(mode);
        if (!stepped)
            return sqlite3_errmsg(_db);
        if (got != "delete")
            return "its journal mode '" + got + "' cannot be changed";
    }
    if (!Exec(_db, "PRAGMA synchronous=EXTRA"))
        return sqlite3_errmsg(_db);

    {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(_db);
        }
        const int rc = sqlite3_step(check);
        const std::string verdict = rc == SQLITE_ROW ? ColumnBytes(check, 0) : std::string();
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW)
            return sqlite3_errmsg(_db);
        if (verdict != "ok")
            return "integrity check failed: " + verdict;
    }

    // Creating the table and stamping the format version is also a write probe: a file or folder
    // we cannot write to, or a lock held by another process, shows up now rather than mid-game.
    if (!Exec(_db, "BEGIN IMMEDIATE"))
        return sqlite3_errmsg(_db);
    if (!Exec(_db, kSchema) || !Exec(_db, "PRAGMA user_version=1") || !Exec(_db, "COMMIT")) {
        std::string why = sqlite3_errmsg(_db);
        Exec(_db, "ROLLBACK");
        return why;
    }

    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    };
    if (!prepare("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &_put) ||
        !prepare("DELETE FROM settings WHERE key = ?1", &_delete) ||
        !prepare("DELETE FROM settings", &_clear)) {
        return sqlite3_errmsg(_db);
    }
    return LoadValues();
}

std::string SettingsStore::LoadValues() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM settings", -1, &select, nullptr) !=
        SQLITE_OK) {
        return sqlite3_errmsg(_db);
    }
    int ignored = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string key = ColumnBytes(select, 0);
        const int type = sqlite3_column_int(select, 1);
        const int stored = sqlite3_column_type(select, 2);
        if (type == kTypeInt && stored == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                _values[key] = static_cast<int>(value);
                continue;
            }
        } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
            _values[key] = static_cast<float>(sqlite3_column_double(select, 2));
            continue;
        } else if (type == kTypeFloat && stored == SQLITE_NULL) {
            // SQLite keeps no NaN: a float written as NaN is stored as NULL.
            _values[key] = std::nanf("");
            continue;
        } else if (type == kTypeString && (stored == SQLITE_BLOB || stored == SQLITE_TEXT)) {
            _values[key] = ColumnBytes(select, 2);
            continue;
        }
        ++ignored;
    }
    std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(_db);
    sqlite3_finalize(select);
    if (why.empty() && ignored > 0) {
        // Rows edited by hand: read as absent, left in the file until the key is written again.
        Log::Warning(
            "The settings store {} has {} entries of an unknown form; they read as absent.", _path,
            ignored);
    }
    return why;
}

void SettingsStore::Put(std::string_view key, Value value) {
    if (auto it = _values.find(key); it != _values.end()) {
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    if (!_db)
        return;
    _unsaved.emplace(key);
    WriteUnsaved();
}

void SettingsStore::Remove(std::string_view key) {
    if (auto it = _values.find(key); it != _values.end())
        _values.erase(it);
    if (!_db)
        return;
    // Written even when absent here: the file may hold a row that did not load.
    _unsaved.emplace(key);
    WriteUnsaved();
}

// Writes every pending change in one transaction, so that a crash keeps all of them or none.
bool SettingsStore::WriteUnsaved() {
    if (!_db)
        return false;
    if (_unsaved.empty() && !_unsavedClear)
        return true;
    bool ok = Exec(_db, "BEGIN IMMEDIATE");
    if (ok && _unsavedClear)
        ok = Run(_clear);
    for (auto key = _unsaved.begin(); ok && key != _unsaved.end(); ++key) {
        const auto it = _values.find(*key);
        if (it == _values.end()) {
            BindText(_delete, 1, *key);
            ok = Run(_delete);
            continue;
        }
        BindText(_put, 1, *key);
        if (const int* i = std::get_if<int>(&it->second)) {
            sqlite3_bind_int(_put, 2, kTypeInt);
            sqlite3_bind_int(_put, 3, *i);
        } else if (const float* f = std::get_if<float>(&it->second)) {
            sqlite3_bind_int(_put, 2, kTypeFloat);
            sqlite3_bind_double(_put, 3, static_cast<double>(*f));
        } else {
            sqlite3_bind_int(_put, 2, kTypeString);
            BindText(_put, 3, std::get<std::string>(it->second));
        }
        ok = Run(_put);
    }
    if (ok)
        ok = Exec(_db, "COMMIT");
    if (!ok) {
        const std::string why = sqlite3_errmsg(_db);
        if (!sqlite3_get_autocommit(_db))
            Exec(_db, "ROLLBACK");
        if (!_writeFailing) {
            Log::Warning(
                "Cannot write the settings store {} ({}); changes are kept for this run "
                "and retried on the next write.",
                _path, why);
        }
        _writeFailing = true;
        return false;
    }
    _unsaved.clear();
    _unsavedClear = false;
    _writeFailing = false;
    return true;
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
    if (!_db)
        return;
    _unsaved.clear();
    _unsavedClear = true;
    WriteUnsaved();
}

bool SettingsStore::Save() {
    return WriteUnsaved();
}

SettingsOpenResult SettingsStore::Open(const std::string& directory) {
    if (directory.empty()) {
        return {"No data folder is known (HOME is not set); choose a data folder."};
    }
    return Instance().OpenFile((fs::path(directory) / kFileName).string());
}

SettingsStore& SettingsStore::Instance() {
    static SettingsStore store;
    return store;
}

std::string DefaultDataDirectory() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return (fs::path(xdg) / "tangle-arena").string();
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty())
        return {};
    return (fs::path(home) / ".local" / "share" / "tangle-arena").string();
}

}  // namespace engine
