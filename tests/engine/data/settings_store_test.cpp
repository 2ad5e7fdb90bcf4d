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

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files a store was set aside as (their companions left out).
std::vector<fs::path> SetAsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-journal") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// A forked child running `body(toParent, fromParent)`; the parent keeps the other two ends.
struct Child {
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
        close(up[0]);
        close(down[1]);
        body(up[1], down[0]);
        _exit(0);
    }
    close(up[1]);
    close(down[0]);
    return {pid, up[0], down[1]};
}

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
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(File()));
        for (const auto& [key, value] : cases) {
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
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
    EXPECT_TRUE(store.HasKey("best_score"));

    // A write of another type replaces the value and its type, on disk too.
    store.SetFloat("best_score", 2.5f);
    store.Close();
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetType("best_score"), SettingType::Float);
    EXPECT_EQ(store.GetFloat("best_score"), 2.5f);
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
    store.DeleteKey("never written");
    EXPECT_FALSE(store.HasKey("first_launch"));
    store.Close();

    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_FALSE(store.HasKey("first_launch"));
    EXPECT_EQ(store.GetInt("PLAYER_COLOR_INDEX"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("0"));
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
    ASSERT_GT(good.size(), 4u * 4096u);
    std::string scribbled = good;
    scribbled.replace(2 * 4096, 64, std::string(64, '\xff'));

    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: a folder stands where the file should be
        bool unreadable = false;
    };
    std::vector<Case> cases = {
        {"not a database",
         std::string("these are not the bytes of a database\n", 39) + std::string(5000, '\x01')},
        {"overwritten page", scribbled},
        {"truncated", good.substr(0, 3 * 4096)},
        {"a folder in its place", std::nullopt},
    };
    if (geteuid() != 0)
        cases.push_back({"unreadable", good, true});  // permissions do not stop root
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const fs::path file = folder / SettingsStore::kFileName;
        fs::create_directories(folder);
        if (c.bytes) {
            WriteBytes(file, *c.bytes);
            if (c.unreadable)
                fs::permissions(file, fs::perms::none);
        } else {
            fs::create_directory(file);
            WriteBytes(file / "inside", "kept");
        }

        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(file.string()));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains("set aside"));
        EXPECT_FALSE(store.HasKey("key1"));

        const std::vector<fs::path> aside = SetAsideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        if (c.bytes) {
            fs::permissions(aside[0], fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(ReadBytes(aside[0]), *c.bytes);
        } else {
            EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
        }

        // The fresh store is a sound one.
        store.SetInt("best_score", 5);
        store.Close();
        ASSERT_TRUE(store.OpenFile(file.string()));
        EXPECT_EQ(store.GetInt("best_score"), 5);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
}

TEST_F(SettingsStoreTest, AStoreLockedByAnotherProcessIsSetAsideAndKeptWhole) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenFile(File()));
        store.SetInt("best_score", 9);
        for (int i = 0; i < 300; ++i)
            store.SetString("filler " + std::to_string(i), std::string(80, 'x'));
    }
    // The child holds an exclusive write transaction, mid-change, until told to go away. Its tiny
    // cache spills the change into the file, so only its journal can undo it.
    const std::string file = File();
    Child child = Fork([&](int toParent, int fromParent) {
        sqlite3* db = nullptr;
        const char* change = "PRAGMA cache_size=2; BEGIN EXCLUSIVE; UPDATE settings SET value = 0;";
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, change, nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(3);
        char c = 'r';
        if (write(toParent, &c, 1) != 1)
            _exit(4);
        (void)read(fromParent, &c, 1);
        _exit(0);  // dies mid-transaction: its journal must stay with its file
    });
    ASSERT_GT(child.pid, 0);
    char ready = 0;
    ASSERT_TRUE(ReadAll(child.fromChild, &ready, 1));

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(file));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("locked"));
    EXPECT_FALSE(store.HasKey("best_score"));
    store.SetInt("best_score", 1);  // not held up by the other process
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    char go = 'x';
    ASSERT_EQ(write(child.toChild, &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(child.fromChild);
    close(child.toChild);

    // The set-aside store still holds what it held, its unfinished change rolled back.
    const std::vector<fs::path> aside = SetAsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    SettingsStore old;
    ASSERT_TRUE(old.OpenFile(aside[0].string()));
    EXPECT_EQ(old.GetInt("best_score"), 9);
    EXPECT_EQ(old.GetString("filler 1"), std::string(80, 'x'));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(SettingsStoreTest, AFolderThatCannotHoldTheStoreIsAnError) {
    WriteBytes(dir / "plain file", "x");
    std::vector<fs::path> folders = {dir / "plain file" / "data"};
    if (geteuid() != 0) {  // permissions do not stop root
        const fs::path withStore = dir / "read-only with a store";
        {
            SettingsStore store;
            ASSERT_TRUE(store.OpenFile((withStore / SettingsStore::kFileName).string()));
            store.SetInt("best_score", 40);
        }
        fs::create_directory(dir / "read-only");
        for (const fs::path& folder : {dir / "read-only", withStore})
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(dir / "read-only");
        folders.push_back(dir / "read-only" / "below");
        folders.push_back(withStore);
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
    if (geteuid() != 0) {  // the store that could not be written is left as it was
        fs::permissions(dir / "read-only with a store", fs::perms::owner_all);
        SettingsStore store;
        ASSERT_TRUE(
            store.OpenFile((dir / "read-only with a store" / SettingsStore::kFileName).string()));
        EXPECT_EQ(store.GetInt("best_score"), 40);
    }
    const SettingsOpenResult shared = SettingsStore::Open((dir / "plain file" / "data").string());
    EXPECT_FALSE(shared);
    EXPECT_FALSE(SettingsStore::Instance().IsOpen());
}

TEST_F(SettingsStoreTest, ARefusedWriteStaysReadableLogsOnceAndIsRetried) {
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("best_score", 10);
    store.SetString("0", "Ann");
    EXPECT_EQ(store.GetInt("best_score"), 10);
    EXPECT_EQ(store.GetString("0"), "Ann");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(store.Save());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.Save());
    store.Close();
    ASSERT_TRUE(store.OpenFile(File()));
    EXPECT_EQ(store.GetInt("best_score"), 10);
    EXPECT_EQ(store.GetString("0"), "Ann");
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
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('best_score', 1, 'twelve'),"
                           " ('huge', 1, 1099511627776), ('odd', 9, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(File()));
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
    EXPECT_TRUE(log.Contains(" 2 entries"));
}

TEST_F(SettingsStoreTest, EveryWriteThatReturnedSurvivesSigkill) {
    const std::string file = File();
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
            for (int i = start; i < start + 100000; ++i) {
                store.SetInt("key " + std::to_string(i), i);
                if (write(toParent, &i, sizeof i) != sizeof i)
                    _exit(4);
            }
        });
        ASSERT_GT(child.pid, 0);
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
        close(child.fromChild);
        close(child.toChild);
        next = *reported.rbegin() + 1;
    }

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.OpenFile(file));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    for (int i : reported)
        EXPECT_EQ(store.GetInt("key " + std::to_string(i), -1), i) << i;
}

TEST_F(SettingsStoreTest, TheSharedStoreLivesInTheDataFolder) {
    const fs::path folder = dir / "nested" / "data";
    ASSERT_TRUE(SettingsStore::Open(folder.string()));
    SettingsStore& shared = SettingsStore::Instance();
    EXPECT_EQ(fs::path(shared.path()), folder / SettingsStore::kFileName);
    shared.SetInt("best_score", 8);
    EXPECT_EQ(&SettingsStore::Instance(), &shared);
    shared.Close();

    SettingsStore store;
    ASSERT_TRUE(store.OpenFile((folder / SettingsStore::kFileName).string()));
    EXPECT_EQ(store.GetInt("best_score"), 8);
    EXPECT_FALSE(SettingsStore::Open(""));
}

TEST(DefaultDataDirectory, FollowsXdgDataHomeThenHome) {
    const char* savedXdg = getenv("XDG_DATA_HOME");
    const char* savedHome = getenv("HOME");
    const std::optional<std::string> xdg =
        savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;

    struct Case {
        const char* xdg;
        const char* expected;
    };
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
