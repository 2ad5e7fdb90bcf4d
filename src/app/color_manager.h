// The catalogue of player colours (scene data) and the chosen one, whose index is kept in the
// settings store under "PLAYER_COLOR_INDEX". The index never leaves the catalogue: a stored or
// stepped value outside it is wrapped back in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace app {

class ColorManager : public engine::Component {
public:
    static constexpr const char* PLAYER_COLOR_INDEX = "PLAYER_COLOR_INDEX";

    struct ColorData {
        std::string Name;
        engine::Color MainColor;
        engine::Color ShadowColor;
    };

    // The latest ColorManager created; null when none lives.
    static ColorManager* Instance() { return _instance.get(); }

    // Authored in the scene; read once when the component is created.
    std::vector<ColorData> Datas;

    void Awake() override;

    const std::vector<ColorData>& GetColorDataList() const { return Datas; }
    // The chosen colour. An empty catalogue is a content error: logged once, a neutral grey.
    const ColorData& GetPlayerColorData();
    int GetPlayerColorIndex() const { return _colorPlayerIndex; }

    // Selects the first colour named exactly `id`; with no match the index stays. Either way the
    // index is written.
    void SetPlayerColorData(std::string_view id);
    // Steps forward (inc > 0) or backward (inc < 0), wrapping at the ends, and writes the index.
    void SetColorIndex(int inc);

private:
    static inline engine::Ref<ColorManager> _instance;

    int _colorPlayerIndex = 0;
    int _colorCount = 0;
    bool _emptyReported = false;

    // Brings `index` into 0 .. _colorCount - 1 (0 for an empty catalogue).
    int Wrap(long long index) const;
    void Store() const;
};

}  // namespace app
