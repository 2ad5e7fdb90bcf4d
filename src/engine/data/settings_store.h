// The persistent key-value settings store: integer, float and string values under string keys,
// kept in one SQLite file. Every write is on disk when the call returns, unless the disk or another
// process refuses it; then it stays pending and is retried. Only a damaged file is set aside
// (renamed, never deleted) for a fresh store; a locked, busy or read-only one never is. It never
// throws or crashes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The type a key holds; None when the key is absent.
enum class SettingType { None, Int, Float, String };

// How opening a store went: an empty error on success, otherwise what failed and what to do.
struct SettingsOpenResult {
    std::string error;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Main thread only; the game keeps one shared store (Instance), tests make their own.
class SettingsStore {
public:
    // The store's file inside a data folder.
    static constexpr const char* kFileName = "settings.db";

    // A store starts memory-only: it reads and writes values but keeps nothing until OpenFile.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens or creates the store file at `path`, making its folder first, and loads it; values
    // held before are dropped. Another process's lock is waited for (busyTimeoutMs); a file still
    // locked after that is kept as it is: the values read (or the defaults, when even reading is
    // locked out) are played with, and writes stay pending until it is free. A read-only file or
    // folder is read, with one warning that changes cannot be saved. Only a file that is not a
    // database (or not a regular file) or fails its integrity check is renamed to
    // "<path>.broken-<UTC time>" and a fresh store started, with one warning. An error only when
    // no store can be had there (an unwritable folder, an unreadable file); the store then stays
    // memory-only.
    SettingsOpenResult OpenFile(const std::string& path);
    // Back to an empty memory-only store.
    void Close();
    // True when the store is backed by a file.
    bool IsOpen() const;
    // The file's path; empty when memory-only.
    const std::string& path() const { return _path; }

    // Writes replace any value of any type under `key`. When the disk or a lock refuses a write,
    // one warning is logged, the value stays readable for this run and later writes or Save retry
    // it with every other pending change.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // For a value that only ever grows (a best score): stores the larger of `value` and the int
    // held, also when the file could not be read at open and is read only later; the file's
    // value then wins over a smaller one written meanwhile.
    void SetIntAtLeast(std::string_view key, int value);

    // An absent key, or one holding another type, reads as `defaultValue`.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    SettingType GetType(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes are durable already; this only retries writes that were refused. True when every
    // value is on disk (false for a memory-only or read-only store).
    bool Save();
    // True when changes reach the file: open and not read-only.
    bool IsWritable() const;
    // True while changes wait for the disk or another process's lock.
    bool HasPending() const { return !_unsaved.empty() || _unsavedClear; }

    // How long one open or write waits for another process's lock, in milliseconds.
    static constexpr int kBusyTimeoutMs = 3000;
    void SetBusyTimeout(int milliseconds);

    // The game's one store, in `directory` (created when missing). Until this succeeds the shared
    // store is memory-only.
    static SettingsOpenResult Open(const std::string& directory);
    static SettingsStore& Instance();

private:
    using Value = std::variant<int, float, std::string>;

    // How reading the file went.
    enum class Read { Done, Locked, Damaged, Failed };

    Read OpenDatabase(std::string& why);
    Read ReadFile(std::string& why);
    void CloseDatabase();
    std::string LoadValues();
    bool PrepareWrites();
    void Put(std::string_view key, Value value);
    void Remove(std::string_view key);
    bool WriteUnsaved();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _clear = nullptr;
    std::string _path;
    std::map<std::string, Value, std::less<>> _values;
    // Keys whose last change has not reached the disk yet, and whether a DeleteAll has not either.
    std::set<std::string, std::less<>> _unsaved;
    bool _unsavedClear = false;
    // Pending keys written with SetIntAtLeast: merged with the file's value when it is read late.
    std::set<std::string, std::less<>> _atLeast;
    // Opened read-only: writes stay in memory for this run.
    bool _readOnly = false;
    // The file's values (and schema) are known; false while another process locked even reading.
    bool _loaded = false;
    // The file has no settings table yet; the first write makes it.
    bool _schemaMissing = false;
    int _busyTimeoutMs = kBusyTimeoutMs;
    // Set after a refused write has been logged, so that a full disk logs once, not every write.
    bool _writeFailing = false;
};

// "$XDG_DATA_HOME/tangle-arena", or "~/.local/share/tangle-arena"; empty when neither is known.
std::string DefaultDataDirectory();

}  // namespace engine
