#include "engine/data/settings_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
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
    const bool folderWritable = access(folder.c_str(), W_OK | X_OK) == 0;
    const bool exists = Exists(_path);
    std::string why;
    Read read = Read::Damaged;
    if (exists && !fs::is_regular_file(fs::status(_path, statError))) {
        why = "it is not a regular file";
    } else if (exists && access(_path.c_str(), R_OK) != 0) {
        // Someone else's store, or a permission slip: not ours to rename.
        const std::string cause = std::strerror(errno);
        _path.clear();
        return {"The settings store '" + file.string() + "' cannot be read (" + cause +
                "); fix its permissions or choose another data folder."};
    } else if (!exists && !folderWritable) {
        const std::string cause = std::strerror(EACCES);
        _path.clear();
        return {"Cannot create the settings store '" + file.string() + "' in the folder '" +
                folder.string() + "': " + cause + "; choose a writable data folder."};
    } else {
        // Without a writable folder there is nowhere for the journal, so no write can happen.
        _readOnly = exists && (access(_path.c_str(), W_OK) != 0 || !folderWritable);
        read = OpenDatabase(why);
    }

    switch (read) {
        case Read::Done:
            if (_readOnly) {
                Log::Warning(
                    "The settings store {} is read-only; its values are used, but changes "
                    "cannot be saved.",
                    _path);
            }
            return {};
        case Read::Locked:
            Log::Warning(
                "The settings store {} is locked by another process ({}); playing on with {} and "
                "writing changes when it is free.",
                _path, why, _loaded ? "the values read" : "default values");
            // That warning covers the writes refused until the lock goes.
            _writeFailing = true;
            return {};
        case Read::Failed: {
            CloseDatabase();
            const std::string where = _path;
            _path.clear();
            _readOnly = false;
            return {"The settings store '" + where + "' cannot be opened (" + why +
                    "); choose another data folder."};
        }
        case Read::Damaged:
            break;
    }
    CloseDatabase();
    _readOnly = false;

    SettingsOpenResult failed;
    std::string renameError;
    const std::string aside = folderWritable ? SetAside(_path, renameError) : std::string();
    if (!folderWritable)
        renameError = "its folder is read-only";
    if (aside.empty()) {
        failed.error = "The settings store '" + _path + "' cannot be used (" + why +
                       ") nor set aside (" + renameError +
                       "); move it away or choose another data folder.";
    } else if (std::string again; OpenDatabase(again) != Read::Done) {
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
    _path.clear();
    return failed;
}

void SettingsStore::SetBusyTimeout(int milliseconds) {
    _busyTimeoutMs = std::max(0, milliseconds);
    if (_db)
        sqlite3_busy_timeout(_db, _busyTimeoutMs);
}

bool SettingsStore::IsOpen() const {
    return _db != nullptr;
}

bool SettingsStore::IsWritable() const {
    return _db != nullptr && !_readOnly;
}

void SettingsStore::Close() {
    CloseDatabase();
    _path.clear();
    _values.clear();
    _unsaved.clear();
    _unsavedClear = false;
    _atLeast.clear();
    _writeFailing = false;
    _readOnly = false;
}

void SettingsStore::CloseDatabase() {
    sqlite3_finalize(_put);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_clear);
    _put = _delete = _clear = nullptr;
    sqlite3_close_v2(_db);
    _db = nullptr;
    _values.clear();
    _loaded = false;
    _schemaMissing = false;
}

// Opens `_path` and reads it; nothing is written, so a reader's lock or a read-only file still
// yields the player's values.
SettingsStore::Read SettingsStore::OpenDatabase(std::string& why) {
    const int flags = _readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        why = _db ? sqlite3_errmsg(_db) : "out of memory";
        return Read::Failed;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, _busyTimeoutMs);
    if (!_readOnly && sqlite3_db_readonly(_db, "main") == 1)
        _readOnly = true;
    return ReadFile(why);
}

namespace {

// What an SQLite failure says about the file.
bool IsLockedOut(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamage(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
        return true;
    // A header naming a schema format this library cannot read (a scribbled header, or a file
    // from a far newer library) comes back as a plain error with this message: the values cannot
    // be read either way, so the file is set aside like any other damage.
    return primary == SQLITE_ERROR &&
           std::strcmp(sqlite3_errmsg(db), "unsupported file format") == 0;
}

}  // namespace

// Checks the file and loads its values; run at open and again before a write while another
// process kept us from reading.
SettingsStore::Read SettingsStore::ReadFile(std::string& why) {
    const auto failure = [&](int rc) {
        why = sqlite3_errmsg(_db);
        if (IsLockedOut(rc))
            return Read::Locked;
        return IsDamage(_db, rc) ? Read::Damaged : Read::Failed;
    };
    // A single-row pragma or query; its first column as text.
    const auto one = [&](const char* sql, std::string& out) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                out = ColumnBytes(statement, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(_db);
    };

    std::string got;
    // A rollback journal that lives only during a write, and a directory sync after each commit:
    // a write that returned survives a killed process and a power cut.
    if (!_readOnly) {
        if (const int rc = one("PRAGMA journal_mode=DELETE", got); rc != SQLITE_OK)
            return failure(rc);
        if (got != "delete") {
            why = "its journal mode '" + got + "' cannot be changed";
            return Read::Failed;
        }
        if (!Exec(_db, "PRAGMA synchronous=EXTRA"))
            return failure(sqlite3_extended_errcode(_db));
    }
    if (const int rc = one("PRAGMA quick_check", got); rc != SQLITE_OK)
        return failure(rc);
    if (got != "ok") {
        why = "integrity check failed: " + got;
        return Read::Damaged;
    }
    std::string tables;
    if (const int rc = one("SELECT count(*) FROM sqlite_master WHERE name = 'settings'", tables);
        rc != SQLITE_OK) {
        return failure(rc);
    }
    _schemaMissing = tables == "0";
    if (!_schemaMissing) {
        why = LoadValues();
        if (!why.empty()) {
            // A table of another shape: some other program's database, not a settings store.
            return IsLockedOut(sqlite3_extended_errcode(_db)) ? Read::Locked : Read::Damaged;
        }
    }
    _loaded = true;
    return Read::Done;
}

// The write statements, once the table exists.
bool SettingsStore::PrepareWrites() {
    if (_put)
        return true;
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    };
    if (prepare("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &_put) &&
        prepare("DELETE FROM settings WHERE key = ?1", &_delete) &&
        prepare("DELETE FROM settings", &_clear)) {
        return true;
    }
    sqlite3_finalize(_put);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_clear);
    _put = _delete = _clear = nullptr;
    return false;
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
        // A change made while the file could not be read is newer than what it holds, but a value
        // that only grows keeps the larger of the two.
        if (_unsavedClear)
            continue;
        if (_unsaved.count(key) > 0) {
            auto held = _values.find(key);
            const int* pending = held == _values.end() ? nullptr : std::get_if<int>(&held->second);
            if (_atLeast.count(key) > 0 && pending && type == kTypeInt &&
                stored == SQLITE_INTEGER) {
                const sqlite3_int64 onDisk = sqlite3_column_int64(select, 2);
                if (onDisk > *pending && onDisk <= INT_MAX)
                    held->second = static_cast<int>(onDisk);
            }
            continue;
        }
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

// Writes every pending change in one transaction, so that a crash keeps all of them or none.
bool SettingsStore::WriteUnsaved() {
    if (!_db || _readOnly)
        return false;
    if (_unsaved.empty() && !_unsavedClear)
        return true;
    std::string why;
    bool ok = true;
    if (!_loaded) {
        // Another process kept us from reading at open; read now, keeping our newer changes.
        const Read read = ReadFile(why);
        ok = read == Read::Done;
        if (!ok && read != Read::Locked)
            why = "it can no longer be read: " + why;
    }
    if (ok)
        ok = Exec(_db, "BEGIN IMMEDIATE");
    if (ok && _schemaMissing) {
        // Stamping the format version with the table: a later format can tell this one.
        ok = Exec(_db, kSchema) && Exec(_db, "PRAGMA user_version=1");
    }
    if (ok)
        ok = PrepareWrites();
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
        if (why.empty())
            why = sqlite3_errmsg(_db);
        if (!sqlite3_get_autocommit(_db))
            Exec(_db, "ROLLBACK");
        if (!_writeFailing) {
            Log::Warning(
                "Cannot write the settings store {} ({}); changes are kept for this run "
                "and retried on the next write, on pause and on quit.",
                _path, why);
        }
        _writeFailing = true;
        return false;
    }
    _schemaMissing = false;
    _unsaved.clear();
    _unsavedClear = false;
    _atLeast.clear();
    _writeFailing = false;
    return true;
}

void SettingsStore::SetIntAtLeast(std::string_view key, int value) {
    if (GetType(key) == SettingType::Int)
        value = std::max(value, GetInt(key));
    if (!_loaded && _db)
        _atLeast.emplace(key);
    Put(key, value);
}

SettingsOpenResult SettingsStore::Open(const std::string& directory) {
    if (directory.empty()) {
        return {"No data folder is known (HOME is not set); choose a data folder."};
    }
    return Instance().OpenFile((fs::path(directory) / kFileName).string());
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
