/*
 * Guards writes to the static screen values that all readers share: an unusable size or density
 * leaves the previous one in place.
 */
#include "engine/input/screen.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            Log::Warning("Screen size {}x{} ignored; keeping {}x{}.", width, height, _width,
                         _height);
        }
        return;
    }
    _width = width;
    _height = height;
}

void Screen::SetDpi(float dpi) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(dpi) || dpi < 0.0f)
        return;
    _dpi = dpi;
}

void Screen::Reset() {
    _width = kDefaultWidth;
    _height = kDefaultHeight;
    _dpi = kDefaultDpi;
}

}  // namespace engine
