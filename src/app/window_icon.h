// The game's window icon, drawn in code: the round arena with its rim, and a runner trailing its
// four yellow strands. Anti-aliased by sampling each pixel 4 x 4 times.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

// `size` x `size` RGBA8 pixels, top row first, transparent outside the arena; empty for a size
// below 8 or above 1024.
std::vector<uint8_t> DrawWindowIcon(int size);

}  // namespace app
