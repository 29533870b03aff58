#pragma once

class Stage;

// The stage's size and the design-to-screen scale, set once at start-up. The toolkit and the
// content loaders read them here; the screens reach the same values through Global.
struct DisplayValues
{
    static constexpr double ORIGINAL_WIDTH = 1920;
    static constexpr double ORIGINAL_HEIGHT = 1080;

    static inline double scaleFactor = 1;
    static inline Stage *stage = nullptr;
    static inline double stageWidth = 0;
    static inline double stageHeight = 0;
};
