/*
 * Drives SettingsStore against real database files in a temporary folder made for each fixture
 * test: values across a reopen, damaged files, locks held by others, permissions taken away and
 * writers killed midway. UseStore plays one session and reports it as a Used, while Hold keeps a
 * lock in a forked process until its Holder is released. Parent and child speak over pipes, so the
 * parent knows that a lock is taken or a write has returned before it goes on. The tests then open
 * the file with another store, or again with the same one, to see what reached the disk and not
 * just memory.
 */
#include "engine/data/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Reads in binary mode through the stream buffer, so no byte is skipped or translated. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller opens it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files a store was set aside as (their companions left out).
std::vector<fs::path> SetAsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-journal") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// A forked child running `body(toParent, fromParent)`; the parent keeps the other two ends.
struct Child {
    // Stays -1 when a pipe cannot be made or the fork fails; callers check for a pid above 0.
    pid_t pid = -1;
    int fromChild = -1;
    int toChild = -1;
};

template <class Body>
Child Fork(Body body) {
    int up[2];
    int down[2];
    if (pipe(up) != 0 || pipe(down) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // The child drops its copies of the parent's ends. If it kept down[1], its read of down[0]
        // could not see end of file when the parent closes its side.
        close(up[0]);
        close(down[1]);
        body(up[1], down[0]);
        // Leaves without running exit handlers or static destructors, which belong to the parent's
        // test run, and keeps the child from going on into the rest of the test.
        _exit(0);
    }
    // With this copy of the write end closed, the parent's read meets end of file once the child
    // is gone; otherwise it would block for good.
    close(up[1]);
    close(down[0]);
    return {pid, up[0], down[1]};
}

// A pipe may hand over fewer bytes than asked for, so this loops until all of them are in. End of
// file or an error on the way gives false, and data may then be partly filled.
bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ta-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // Some tests take permissions away, and entries cannot be removed from a folder that its owner
    // may not write, so the owner's rights come back before the removal.
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string File() const { return (dir / SettingsStore::kFileName).string(); }

    fs::path dir;
};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsAcrossReopen) {
    // Keys are stretched as far as values: quotes, SQL text, placeholders, bytes that are not
    // UTF-8 and a nul inside. The strings with a nul are built with an explicit length, since the
    // literal alone would end at it.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"best_score", 42},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"ratio", 0.1f},
        {"negative zero", -0.0f},
        {"infinite", INFINITY},
        {"not a number", NAN},
        {"0", std::string("Player")},
        {"empty string", std::string()},
        {"unicode", std::string("Zo\xc3\xab \xe2\x9c\x82")},
        {"embedded nul value", std::string("a\0b", 3)},
        {"", 7},
        {"it's", 1},
        {"\"quoted\"", 2},
        {"'); DROP TABLE settings; --", 3},
        {"?1 %s %n \\", 4},
        {std::string("k\0ey", 4), 5},
        {"\xff\xfe not utf-8", 6},
    };
    {
        // Neither Save nor Close is called: when the scope ends and the store is destroyed, the
        // values must be in the file.
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(File()));
        for (const auto& [key, value] : cases) {
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Chosen by the exact type, as the stored type is checked after the reopen and
                    // a silent conversion would change it.
                    if constexpr (std::is_same_v<T, int>)
                        store.SetInt(key, v);
                    if constexpr (std::is_same_v<T, float>)
                        store.SetFloat(key, v);
                    if constexpr (std::is_same_v<T, std::string>)
                        store.SetString(key, v);
                },
                value);
        }
    }
    // Starts before the reopen, so that anything logged while loading counts against the test.
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(log.lines().size(), 0u);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key \"" + key + "\"");
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.GetType(key), SettingType::Int);
            EXPECT_EQ(store.GetInt(key, -1), *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            EXPECT_EQ(store.GetType(key), SettingType::Float);
            const float got = store.GetFloat(key, -1.0f);
            // NaN is not equal to itself, and -0.0 equals 0.0, so the first needs isnan and the
            // second a look at the sign bit.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, *f);
                EXPECT_EQ(std::signbit(got), std::signbit(*f));
            }
        } else {
            EXPECT_EQ(store.GetType(key), SettingType::String);
            EXPECT_EQ(store.GetString(key, "?"), std::get<std::string>(value));
        }
    }
    // The injected SQL above was only ever a key.
    EXPECT_TRUE(store.HasKey("best_score"));
}

TEST_F(SettingsStoreTest, AbsentAndMistypedKeysReadAsTheDefault) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetInt("best_score"), 0);
    EXPECT_EQ(store.GetInt("best_score", 7), 7);
    EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("0", "Player"), "Player");
    EXPECT_EQ(store.GetType("best_score"), SettingType::None);
    EXPECT_FALSE(store.HasKey("best_score"));

    // A best score stored as text reads as no best score at all.
    store.SetString("best_score", "12");
    EXPECT_EQ(store.GetInt("best_score"), 0);
    EXPECT_EQ(store.GetFloat("best_score"), 0.0f);
    EXPECT_EQ(store.GetString("best_score"), "12");
    // A key is present whatever its type, so a getter that falls back to the default does not mean
    // that the key is absent.
    EXPECT_TRUE(store.HasKey("best_score"));

    // A write of another type replaces the value and its type, on disk too.
    store.SetFloat("best_score", 2.5f);
    store.Close();
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetType("best_score"), SettingType::Float);
    EXPECT_EQ(store.GetFloat("best_score"), 2.5f);
    // The earlier text must not live on beside the float.
    EXPECT_EQ(store.GetString("best_score", "none"), "none");
    EXPECT_EQ(store.GetInt("best_score", -1), -1);
}

TEST_F(SettingsStoreTest, DeletionsLastAcrossReopen) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    store.SetInt("first_launch", 1);
    store.SetInt("PLAYER_COLOR_INDEX", 2);
    store.SetString("0", "Ann");
    store.DeleteKey("first_launch");
    // Deleting a key that does not exist has to pass without effect on the others.
    store.DeleteKey("never written");
    EXPECT_FALSE(store.HasKey("first_launch"));
    store.Close();

    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_FALSE(store.HasKey("first_launch"));
    EXPECT_EQ(store.GetInt("PLAYER_COLOR_INDEX"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("0"));
    // Written after DeleteAll, so it must still be there after the reopen: the clearing may not
    // swallow later writes.
    store.SetInt("1", 30);
    store.Close();

    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_FALSE(store.HasKey("0"));
    EXPECT_FALSE(store.HasKey("PLAYER_COLOR_INDEX"));
    EXPECT_EQ(store.GetInt("1"), 30);
}

TEST_F(SettingsStoreTest, AnUnusableFileIsSetAsideWithItsBytesAndAFreshStoreStarts) {
    // A real store with enough rows to span several pages, to damage in different ways.
    const fs::path sample = dir / "sample.db";
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(sample.string()));
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(80, 'x'));
    }
    const std::string good = ReadBytes(sample);
    // 300 values of 80 bytes make 24000 bytes, more than the 16384 asked for, so the damage at
    // 8192 and the cut at 12288 both fall inside the file.
    ASSERT_GT(good.size(), 4u * 4096u);
    // Only 64 bytes at offset 8192 change. The file's header stays whole, so the damage cannot be
    // seen from the start of the file.
    std::string scribbled = good;
    scribbled.replace(2 * 4096, 64, std::string(64, '\xff'));
    // The header's schema format number (bytes 44-47) set past what the library reads.
    std::string unknownFormat = good;
    // The field is big-endian, so these bytes read as 5. The length of 4 keeps the leading nuls,
    // which would otherwise end the string at once.
    unknownFormat.replace(44, 4, std::string("\0\0\0\5", 4));

    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: a folder stands where the file should be
    };
    std::vector<Case> cases = {
        {"not a database",
         std::string("these are not the bytes of a database\n", 39) + std::string(5000, '\x01')},
        {"overwritten page", scribbled},
        {"truncated", good.substr(0, 3 * 4096)},
        {"a schema format it cannot read", unknownFormat},
        {"a folder in its place", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const fs::path file = folder / SettingsStore::kFileName;
        fs::create_directories(folder);
        if (c.bytes) {
            WriteBytes(file, *c.bytes);
        } else {
            // The file inside shows later that the folder was moved with its content and not
            // emptied or replaced.
            fs::create_directory(file);
            WriteBytes(file / "inside", "kept");
        }

        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(file.string()));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains("set aside"));
        // The rows of the damaged samples are not carried over: the new store begins empty.
        EXPECT_FALSE(store.HasKey("key1"));

        const std::vector<fs::path> aside = SetAsideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        if (c.bytes) {
            // Compared byte for byte, so an attempt at repair that altered the file before it was
            // moved would show.
            EXPECT_EQ(ReadBytes(aside[0]), *c.bytes);
        } else {
            EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
        }

        // The fresh store is a sound one.
        store.SetInt("best_score", 5);
        store.Close();
        ASSERT_TRUE(store.OpenFile(file.string()));
        EXPECT_EQ(store.GetInt("best_score"), 5);
        // Still the one warning from the first open; opening the new store again adds none.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
}

// What a store made of a file did for the player: what it read, what it said, what it saved.
struct Used {
    // UseStoreUnprivileged sends this struct through a pipe as raw bytes, so its members must be
    // plain values. A string or a vector would arrive as a pointer into the memory of another
    // process.
    bool opened = false;
    int bestAtOpen = -1;
    size_t warnings = 0;
    bool warned = false;  // the expected warning was logged (or none, when none is expected)
    bool savedWhileHeld = false;
    bool savedAfter = false;
};

// Opens the store, plays a new best of 50 under "1", lets the other holder go and saves again, as
// a quit after a locked game over does.
Used UseStore(const std::string& file, int timeoutMs, const char* warning,
              const std::function<void()>& release) {
    Used u;
    LogCapture log;
    SettingsStore store;
    // Set before the open, which may itself run into the lock.
    store.SetBusyTimeout(timeoutMs);
    u.opened = store.OpenFile(file).ok();
    // With -1 as the default, a store that could not read the file can be told from one that holds
    // a 0.
    u.bestAtOpen = store.GetInt("best_score", -1);
    store.SetInt("1", 50);
    // A match's best of 7, which must not replace a higher best the file holds.
    store.SetIntAtLeast("best_score", 7);
    u.savedWhileHeld = store.Save();
    EXPECT_EQ(store.GetInt("1"), 50);  // readable for the rest of the run either way
    release();
    // The same values are saved a second time with the lock gone, so a write refused earlier has
    // to have been kept for this.
    u.savedAfter = store.Save();
    // Counted after the second save, so that a warning from the retry is included.
    u.warnings = log.Count(LogLevel::Warning);
    u.warned = warning ? log.Contains(warning) : u.warnings == 0;
    return u;
}

// The same in a second process that cannot override permissions: root drops to nobody first.
Used UseStoreUnprivileged(const std::string& file, const char* warning) {
    Child child = Fork([&](int toParent, int) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(5);
        const Used u = UseStore(file, 100, warning, [] {});
        if (write(toParent, &u, sizeof u) != sizeof u)
            _exit(4);
    });
    Used u;
    EXPECT_GT(child.pid, 0);
    // A child that left early has closed its end of the pipe, so this reports false where it could
    // otherwise wait without end.
    EXPECT_TRUE(ReadAll(child.fromChild, &u, sizeof u)) << "the unprivileged user failed";
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.fromChild);
    close(child.toChild);
    return u;
}

// Another process holding the store with the SQL `hold`, until it is told to go on; then it runs
// `after` and ends, or is killed.
struct Holder {
    Child child;
    void Release(bool kill) {
        // Covers a holder that never started and one already released, whose pid is back at -1.
        // Passing -1 to kill would signal all the processes this user may signal.
        if (child.pid <= 0)
            return;
        if (kill) {
            ::kill(child.pid, SIGKILL);
        } else {
            // Any single byte will do: it ends the read in which the holder waits.
            const char go = 'x';
            EXPECT_EQ(write(child.toChild, &go, 1), 1);
        }
        int status = 0;
        // Returns only once the process has ended, and its file locks with it, so the caller can
        // take the lock straight away.
        EXPECT_EQ(waitpid(child.pid, &status, 0), child.pid);
        EXPECT_TRUE(kill ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(child.fromChild);
        close(child.toChild);
        child = {};
    }
};

// Returns when the lock is really held: the child sends a byte after its SQL has succeeded, and
// the parent waits for it. With a negative holdMs the lock stays until Release; otherwise the
// child rolls back after that many milliseconds and then still waits for Release before it ends.
Holder Hold(const std::string& file, const char* hold, int holdMs = -1) {
    Holder h;
    h.child = Fork([&](int toParent, int fromParent) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, hold, nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(3);
        char c = 'r';
        if (write(toParent, &c, 1) != 1)
            _exit(4);
        if (holdMs >= 0) {
            usleep(static_cast<useconds_t>(holdMs) * 1000);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        (void)read(fromParent, &c, 1);
        _exit(0);  // ends mid-transaction when still holding: its journal must stay with its file
    });
    char ready = 0;
    EXPECT_GT(h.child.pid, 0);
    EXPECT_TRUE(ReadAll(h.child.fromChild, &ready, 1)) << "the holder failed";
    return h;
}

// A tiny cache spills the change into the file, so that only the journal can undo it.
constexpr const char* kWriterHold =
    "PRAGMA cache_size=2; BEGIN EXCLUSIVE; UPDATE settings SET value = 0;";
// BEGIN alone takes no lock. The SELECT takes a shared one, which the open transaction keeps, so
// others can read but cannot finish a write.
constexpr const char* kReaderHold = "BEGIN; SELECT count(*) FROM settings;";

TEST_F(SettingsStoreTest, AStoreHeldElsewhereOrReadOnlyKeepsTheBestScore) {
    enum class Setup {
        Writer,
        KilledWriter,
        Reader,
        BriefWriter,
        ReadOnlyFile,
        ReadOnlyFolder,
        Unreadable,
        Damaged,
        NotADatabase
    };
    struct Case {
        const char* name;
        Setup setup;
        bool opened;
        int bestAtOpen;       // -1: the defaults were played with
        const char* warning;  // nullptr: no warning at all
        bool savedWhileHeld;
        bool savedAfter;
        bool setAside;
        int bestAfter;  // "best_score" in the store file at the end; -1 absent
        int newBestAfter;
    };
    // A writer shuts out even reading, so the session starts from the default, while a reader lets
    // the 42 through and blocks only the saving. In the two cases set aside the best score ends at
    // 7: the new store holds no 42, so the match's 7 is the highest it knows.
    const Case cases[] = {
        {"locked by a writer", Setup::Writer, true, -1, "locked", false, true, false, 42, 50},
        {"locked by a writer that is killed", Setup::KilledWriter, true, -1, "locked", false, true,
         false, 42, 50},
        {"locked by a reader", Setup::Reader, true, 42, "Cannot write", false, true, false, 42, 50},
        {"busy during a write", Setup::BriefWriter, true, 42, nullptr, true, true, false, 42, 50},
        {"read-only file", Setup::ReadOnlyFile, true, 42, "cannot be saved", false, false, false,
         42, -1},
        {"read-only folder", Setup::ReadOnlyFolder, true, 42, "cannot be saved", false, false,
         false, 42, -1},
        {"unreadable file", Setup::Unreadable, false, -1, nullptr, false, false, false, 42, -1},
        {"damaged", Setup::Damaged, true, -1, "set aside", true, true, true, 7, 50},
        {"not a database", Setup::NotADatabase, true, -1, "set aside", true, true, true, 7, 50},
    };
    // A store with enough rows to span several pages, copied into each case's folder.
    std::string sample;
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile((dir / "sample.db").string()));
        store.SetInt("best_score", 42);
        store.SetString("0", "Ann");
        for (int i = 0; i < 300; ++i)
            store.SetString("filler " + std::to_string(i), std::string(80, 'x'));
        // Read with the store still open and no Save called, so it counts on each setter having
        // put its row into the file already.
        sample = ReadBytes(store.path());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const std::string file = (folder / SettingsStore::kFileName).string();
        fs::create_directories(folder);
        WriteBytes(file, sample);
        const std::string& bytes = sample;
        // Cases without another process leave this at its defaults and never release it.
        Holder holder;
        Used used;
        switch (c.setup) {
            case Setup::Writer:
            case Setup::KilledWriter:
                holder = Hold(file, kWriterHold);
                // The lock outlasts any wait here, so a short timeout of 300 ms only keeps the
                // test quick. The lambda lets go between the session's two saves, which is why the
                // first is expected to fail and the second to succeed.
                used = UseStore(file, 300, c.warning,
                                [&] { holder.Release(c.setup == Setup::KilledWriter); });
                break;
            case Setup::Reader:
                holder = Hold(file, kReaderHold);
                used = UseStore(file, 300, c.warning, [&] { holder.Release(false); });
                break;
            case Setup::BriefWriter:
                holder = Hold(file, kWriterHold, 400);
                // The holder rolls back after 400 ms. Reading 42, saving both times and logging
                // nothing is possible only if the usual timeout outlasts that, so the store waits
                // and loses nothing.
                used = UseStore(file, SettingsStore::kBusyTimeoutMs, c.warning, [] {});
                // The lock is long gone, but the holder still waits for its byte before it ends.
                holder.Release(false);
                break;
            case Setup::ReadOnlyFile:
            case Setup::ReadOnlyFolder:
            case Setup::Unreadable: {
                // Owned by the user that runs the store, with the permission taken away.
                const uid_t user = geteuid() == 0 ? 65534 : geteuid();
                // Run as root, the files are given to the user that UseStoreUnprivileged becomes;
                // run as anyone else, they keep the owner they have. The permissions taken away
                // below apply to that owner.
                ASSERT_EQ(chown(folder.c_str(), user, user), 0);
                ASSERT_EQ(chown(file.c_str(), user, user), 0);
                // mkdtemp makes the folder for its owner alone. Without the right to pass through
                // it, the other user could not even reach the case's folder.
                fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec);
                if (c.setup == Setup::ReadOnlyFile)
                    fs::permissions(file, fs::perms::owner_read);
                if (c.setup == Setup::ReadOnlyFolder)
                    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                if (c.setup == Setup::Unreadable)
                    fs::permissions(file, fs::perms::none);
                used = UseStoreUnprivileged(file, c.warning);
                // The rights come back because the check below opens the same file from this
                // process and expects no warning.
                fs::permissions(folder, fs::perms::owner_all);
                fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
                break;
            }
            case Setup::Damaged: {
                std::string scribbled = bytes;
                scribbled.replace(2 * 4096, 64, std::string(64, '\xff'));
                WriteBytes(file, scribbled);
                used = UseStore(file, 300, c.warning, [] {});
                break;
            }
            case Setup::NotADatabase:
                WriteBytes(file, "not the bytes of a database\n" + std::string(5000, '\x01'));
                used = UseStore(file, 300, c.warning, [] {});
                break;
        }
        EXPECT_EQ(used.opened, c.opened);
        EXPECT_EQ(used.bestAtOpen, c.bestAtOpen);
        EXPECT_TRUE(used.warned) << used.warnings << " warnings";
        // The session tries to write several times, yet a lasting trouble may be reported once at
        // most.
        EXPECT_LE(used.warnings, 1u);
        EXPECT_EQ(used.savedWhileHeld, c.savedWhileHeld);
        EXPECT_EQ(used.savedAfter, c.savedAfter);
        EXPECT_EQ(SetAsideFiles(folder).size(), c.setAside ? 1u : 0u);
        if (!c.savedAfter && !c.setAside) {
            EXPECT_EQ(ReadBytes(file), bytes) << "a store that could not be saved was changed";
        }

        LogCapture log;
        // A second store sees only what is on disk. The holders are gone and the permissions are
        // back, so it has no reason to warn.
        SettingsStore after;
        ASSERT_TRUE(after.OpenFile(file));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        // The writer's UPDATE set all the values to 0 without a commit, so finding 42 after a
        // locked case also shows that it was undone.
        EXPECT_EQ(after.GetInt("best_score", -1), c.bestAfter);
        EXPECT_EQ(after.GetInt("1", -1), c.newBestAfter);
        if (!c.setAside) {
            EXPECT_EQ(after.GetString("0"), "Ann");
            // The last row written, far from the first ones, stands for those the session did not
            // touch.
            EXPECT_EQ(after.GetString("filler 299"), std::string(80, 'x'));
        }
    }
}

TEST_F(SettingsStoreTest, AWriterKilledWhileHoldingTheLockLeavesTheStoreWhole) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(File()));
        store.SetInt("best_score", 9);
        for (int i = 0; i < 300; ++i)
            store.SetString("filler " + std::to_string(i), std::string(80, 'x'));
    }
    Holder holder = Hold(File(), kWriterHold);
    // Killed in the middle of its transaction, the writer has no chance to roll back, so the file
    // keeps changed pages next to the journal that can undo them.
    holder.Release(true);
    // Without a journal there would be nothing to recover, and the checks below would pass without
    // proving anything.
    ASSERT_TRUE(fs::exists(File() + "-journal")) << "the killed writer left no change to undo";

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    // Undoing the change from the journal is ordinary recovery: it is not reported, and the file
    // is not set aside as damaged.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // The killed writer's change would have made this 0.
    EXPECT_EQ(store.GetInt("best_score"), 9);
    EXPECT_EQ(store.GetString("filler 1"), std::string(80, 'x'));
    EXPECT_TRUE(SetAsideFiles(dir).empty());
}

TEST_F(SettingsStoreTest, AFolderThatCannotHoldTheStoreIsAnError) {
    WriteBytes(dir / "plain file", "x");
    // No folder can be created below a plain file, not even by root, so this case holds for
    // whoever runs the test.
    std::vector<fs::path> folders = {dir / "plain file" / "data"};
    if (geteuid() != 0) {  // permissions do not stop root
        fs::create_directory(dir / "read-only");
        fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(dir / "read-only");
        // Here the folder does not exist yet, and its parent may not be written, so the failure
        // comes from creating it and not from the file.
        folders.push_back(dir / "read-only" / "below");
    }
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.string());
        SettingsStore store;
        const SettingsOpenResult result =
            store.OpenFile((folder / SettingsStore::kFileName).string());
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("folder"), std::string::npos) << result.error;
        EXPECT_FALSE(store.IsOpen());
        // Still usable for this run, from memory.
        store.SetInt("best_score", 3);
        EXPECT_EQ(store.GetInt("best_score"), 3);
    }
    const SettingsOpenResult shared = SettingsStore::Open((dir / "plain file" / "data").string());
    EXPECT_FALSE(shared);
    // After a failed Open the shared store can still be reached; it is just not open.
    EXPECT_FALSE(SettingsStore::Instance().IsOpen());
}

TEST_F(SettingsStoreTest, ARefusedWriteStaysReadableLogsOnceAndIsRetried) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    store.SetBusyTimeout(50);
    sqlite3* other = nullptr;
    // SQLite's locks hold between connections as well as between processes, so a second connection
    // here does the work of a Holder without a fork.
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("best_score", 10);
    store.SetString("0", "Ann");
    EXPECT_EQ(store.GetInt("best_score"), 10);
    EXPECT_EQ(store.GetString("0"), "Ann");
    // Two writes were refused, but only the first is reported.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(store.Save());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing was set again since the lock went, so this has to write both of the values refused
    // before.
    EXPECT_TRUE(store.Save());
    store.Close();
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetInt("best_score"), 10);
    EXPECT_EQ(store.GetString("0"), "Ann");
    // Neither the retry nor the reopen adds to the single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(SettingsStoreTest, EntriesOfAnUnknownFormReadAsAbsentAndAreLoggedOnce) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(File()));
        store.SetInt("1", 4);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Each row is odd in its own way: text beside the same 1 that goes with a number in the next
    // row, then 1099511627776, which is 2^40 and too large for a 32-bit int, then a 9 in the
    // second column.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('best_score', 1, 'twelve'),"
                           " ('huge', 1, 1099511627776), ('odd', 9, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    // Three odd rows, one warning, and the next check shows that they do not get the whole file
    // set aside.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(SetAsideFiles(dir).empty());
    EXPECT_EQ(store.GetInt("1"), 4);
    EXPECT_EQ(store.GetInt("best_score"), 0);
    EXPECT_FALSE(store.HasKey("huge"));
    // Writing the key replaces its row; the others stay in the file untouched.
    store.SetInt("best_score", 12);
    store.Close();
    log.Clear();
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetInt("best_score"), 12);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Writing best_score replaced one of the three odd rows, which leaves 2. The leading space
    // keeps a count such as 12 from matching.
    EXPECT_TRUE(log.Contains(" 2 entries"));
}

TEST_F(SettingsStoreTest, EveryWriteThatReturnedSurvivesSigkill) {
    const std::string file = File();
    // Holds only numbers whose SetInt had returned, because the child sends each one after the
    // call. These are the writes that must survive.
    std::set<int> reported;
    int next = 0;
    // Kills at different moments, each reopening a store the previous kill may have cut off
    // mid-transaction. Killed the instant a report arrives, the writer is rarely inside a write;
    // the growing pause lands later kills inside one.
    const useconds_t pauses[] = {0, 300, 700, 1500, 3000};
    for (int round = 0; round < 5; ++round) {
        const int start = next;
        Child child = Fork([&](int toParent, int) {
            SettingsStore store;
            if (!store.OpenFile(file))
                _exit(3);
            // The range is far longer than the parent lets it run, so the kill comes while the
            // child is still writing.
            for (int i = start; i < start + 100000; ++i) {
                store.SetInt("key " + std::to_string(i), i);
                if (write(toParent, &i, sizeof i) != sizeof i)
                    _exit(4);
            }
        });
        ASSERT_GT(child.pid, 0);
        // Gives 15, 22, 29, 36 and 43 reports over the five rounds, so the kills come after
        // different amounts of work.
        const int before = 15 + 7 * round;
        int value = 0;
        for (int n = 0; n < before; ++n) {
            ASSERT_TRUE(ReadAll(child.fromChild, &value, sizeof value)) << "the writer died";
            reported.insert(value);
        }
        usleep(pauses[round]);
        kill(child.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        EXPECT_TRUE(WIFSIGNALED(status));
        // Writes reported after the count was reached returned too.
        while (ReadAll(child.fromChild, &value, sizeof value))
            reported.insert(value);
        // The loop above ends by itself: the writer is dead and the parent closed its own copy of
        // the write end in Fork, so the pipe runs dry and then reports end of file.
        close(child.fromChild);
        close(child.toChild);
        // The set is sorted, so its last element is the highest number reported. The killed writer
        // may have stored the one after it without reporting it; the next round then writes the
        // same value to that key again.
        next = *reported.rbegin() + 1;
    }

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(file));
    // A store cut off five times must open without being reported or set aside.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    for (int i : reported)
        EXPECT_EQ(store.GetInt("key " + std::to_string(i), -1), i) << i;
}

TEST_F(SettingsStoreTest, TheSharedStoreLivesInTheDataFolder) {
    // Neither of the two folders exists yet, so Open has to create both levels.
    const fs::path folder = dir / "nested" / "data";
    ASSERT_TRUE(SettingsStore::Open(folder.string()));
    SettingsStore& shared = SettingsStore::Instance();
    EXPECT_EQ(fs::path(shared.path()), folder / SettingsStore::kFileName);
    shared.SetInt("best_score", 8);
    EXPECT_EQ(&SettingsStore::Instance(), &shared);
    // The shared store outlives this test, and its folder is about to be removed, so it must not
    // stay open on a file in there.
    shared.Close();

    SettingsStore store;
    ASSERT_TRUE(store.OpenFile((folder / SettingsStore::kFileName).string()));
    EXPECT_EQ(store.GetInt("best_score"), 8);
    EXPECT_FALSE(SettingsStore::Open(""));
}

TEST(DefaultDataDirectory, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = getenv("XDG_DATA_HOME");
    const char* savedHome = getenv("HOME");
    // Copied at once, as a later setenv or unsetenv may overwrite what getenv's pointer refers to.
    // An empty optional stands for a variable that was not set, which differs from one set to
    // nothing.
    const std::optional<std::string> xdg =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;

    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Only an absolute path in XDG_DATA_HOME counts; the other rows fall back to the folder below
    // HOME.
    const Case cases[] = {
        {"/data/home", "/data/home/tangle-arena"},
        {"relative/path", "/users/ann/.local/share/tangle-arena"},
        {"", "/users/ann/.local/share/tangle-arena"},
        {nullptr, "/users/ann/.local/share/tangle-arena"},
    };
    setenv("HOME", "/users/ann", 1);
    for (const Case& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    // The environment belongs to the whole process, so later tests would see the made-up folders.
    // A variable that was not set before is removed again, not left empty.
    if (xdg) {
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (home) {
        setenv("HOME", home->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

}  // namespace
}  // namespace engine
