// A copy of the game's assets for a benchmark's match with more contestants than the game ships.
#pragma once

#include <string>

namespace bench {

// The game's assets with a tuning that asks for `players` contestants, and as many looks (the
// game's looks repeated), in a folder of the temporary directory that goes with the object. The
// folder takes the process id: another checkout's run may be writing its own copy at the same time.
struct AssetsCopy {
    std::string dir;
    explicit AssetsCopy(int players);
    ~AssetsCopy();
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;
};

}  // namespace bench
