// The size and pixel density of the screen (the window's drawable area), set by the platform layer
// on start and on every resize or rotation. Headless runs keep a phone-shaped default.
#pragma once

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr float kDefaultDpi = 160.0f;

    static int width() { return _width; }
    static int height() { return _height; }
    // Dots per inch; 0 when the platform does not know.
    static float dpi() { return _dpi; }
    // Width over height.
    static float aspect() { return static_cast<float>(_width) / static_cast<float>(_height); }
    static bool isPortrait() { return _height >= _width; }

    // A size of zero or less (a minimised window) is ignored and logged once, so layout never
    // divides by zero.
    static void SetSize(int width, int height);
    // Negative or non-finite values are ignored; 0 means unknown.
    static void SetDpi(float dpi);
    // Back to 540 x 960 at 160 dpi.
    static void Reset();

private:
    static inline int _width = kDefaultWidth;
    static inline int _height = kDefaultHeight;
    static inline float _dpi = kDefaultDpi;
};

}  // namespace engine
