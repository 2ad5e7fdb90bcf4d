// Named layers (0..31) and layer masks. The engine defines the usual defaults; the game names its
// own ("Character", "Collectable", "Hair") at start. Pure bookkeeping, no physics here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;

    // Gives layer `index` the name `name` (replacing any earlier one).
    static void Define(int index, std::string_view name);
    // The layer's index, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" when unnamed.
    static const std::string& LayerToName(int index);
    // Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace engine
