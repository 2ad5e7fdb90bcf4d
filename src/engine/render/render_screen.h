// The size in pixels of what the renderer draws into: the window's drawable area, or a settable
// phone-shaped 540 x 960 when there is no window. Cameras and the canvas drawing read it.
// The platform layer writes it on start and on every resize; nothing else should.
#pragma once

namespace engine {

class RenderScreen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width() { return _width; }
    static int height() { return _height; }
    // Sizes below one pixel (a minimised window) are ignored, so projections never divide by 0.
    static void SetSize(int width, int height) {
        if (width < 1 || height < 1)
            return;
        _width = width;
        _height = height;
    }
    static void Reset() { SetSize(kDefaultWidth, kDefaultHeight); }

private:
    static inline int _width = kDefaultWidth;
    static inline int _height = kDefaultHeight;
};

}  // namespace engine
