/*
 * Maps layer numbers to names and back through one shared 32-entry table, which Define overwrites
 * and the lookups read.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {
namespace {

// Built on the first call, so it is ready even for code running during static initialisation.
std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

void LayerMask::Define(int index, std::string_view name) {
    if (index < 0 || index >= kCount)
        return;
    Names()[static_cast<size_t>(index)] = name;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots such as 3 hold an empty string, which an empty name would otherwise match.
    if (name.empty())
        return -1;
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int index) {
    static const std::string empty;
    if (index < 0 || index >= kCount)
        return empty;
    return Names()[static_cast<size_t>(index)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int i = NameToLayer(name);
        // Skips the -1 of an unknown name, an invalid shift count; "Default" and "UI" give 1 | 32
        // = 33.
        if (i >= 0)
            mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
