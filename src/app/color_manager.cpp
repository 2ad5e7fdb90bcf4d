#include "app/color_manager.h"

#include "engine/core/log.h"
#include "engine/data/settings_store.h"

namespace app {

void ColorManager::Awake() {
    _instance = this;
    _colorCount = static_cast<int>(Datas.size());
    // A catalogue that shrank since the index was stored would otherwise point past its end.
    _colorPlayerIndex = Wrap(engine::SettingsStore::Instance().GetInt(PLAYER_COLOR_INDEX, 0));
}

const ColorManager::ColorData& ColorManager::GetPlayerColorData() {
    if (_colorPlayerIndex >= 0 && _colorPlayerIndex < static_cast<int>(Datas.size()))
        return Datas[static_cast<size_t>(_colorPlayerIndex)];
    if (!_emptyReported) {
        engine::Log::Error("ColorManager on '{}' has no colours in its catalogue", name());
        _emptyReported = true;
    }
    static const ColorData fallback{"", engine::Color{0.5f, 0.5f, 0.5f, 1.0f},
                                    engine::Color{0.3f, 0.3f, 0.3f, 1.0f}};
    return fallback;
}

void ColorManager::SetPlayerColorData(std::string_view id) {
    for (size_t i = 0; i < Datas.size(); ++i) {
        if (Datas[i].Name == id) {
            _colorPlayerIndex = static_cast<int>(i);
            break;
        }
    }
    Store();
}

void ColorManager::SetColorIndex(int inc) {
    // Wide enough that no step can overflow.
    const long long current = _colorPlayerIndex;
    long long index = current;
    if (inc > 0)
        index = current == _colorCount - 1 ? 0 : current + inc;
    else if (inc < 0)
        index = current == 0 ? _colorCount - 1 : current + inc;
    // Steps other than +1 and -1 can pass an end: they wrap round like the single steps do.
    _colorPlayerIndex = Wrap(index);
    Store();
}

int ColorManager::Wrap(long long index) const {
    if (_colorCount <= 0)
        return 0;
    const long long r = index % _colorCount;
    return static_cast<int>(r < 0 ? r + _colorCount : r);
}

void ColorManager::Store() const {
    engine::SettingsStore::Instance().SetInt(PLAYER_COLOR_INDEX, _colorPlayerIndex);
}

}  // namespace app
