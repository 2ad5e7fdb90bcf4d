/*
 * Builds a private, altered copy of the assets folder and deletes it again. The constructor copies
 * the files first, then overwrites tuning.json and skins.json with versions for the wanted number
 * of players, and sets dir last; the destructor removes the folder dir names.
 */
#include "support/assets_copy.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scenes/main_scene.h"

namespace bench {

namespace fs = std::filesystem;

AssetsCopy::AssetsCopy(int players) {
    // The game's own folder, taken once: a match run on a copy points the game at the copy.
    static const fs::path source = scenes::AssetsDirectory();
    const fs::path to = fs::temp_directory_path() / ("ta-bench-assets-" + std::to_string(getpid()) +
                                                     "-" + std::to_string(players));
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    nlohmann::json tuning = nlohmann::json::parse(std::ifstream(source / "tuning.json"));
    tuning["Spawn"]["PlayerCount"] = players;
    std::ofstream(to / "tuning.json") << tuning.dump(2);
    nlohmann::json skins = nlohmann::json::parse(std::ifstream(source / "skins.json"));
    nlohmann::json looks = nlohmann::json::array();
    // Never fewer looks than the source has: 10 players with 4 looks give 10 entries, and entry 9
    // repeats look 9 % 4 = 1.
    const size_t count = std::max(static_cast<size_t>(players), skins["looks"].size());
    for (size_t i = 0; i < count; ++i)
        looks.push_back(skins["looks"][i % skins["looks"].size()]);
    skins["looks"] = looks;
    std::ofstream(to / "skins.json") << skins.dump(2);
    dir = to.string();
}

AssetsCopy::~AssetsCopy() {
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which a destructor must not do.
    fs::remove_all(dir, ignored);
}

}  // namespace bench
