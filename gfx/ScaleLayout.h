// ScaleLayout: the window size, picture scale and picture position for a requested display scale.
#pragma once

// The game always draws 640 x 480; a scale k shows every game pixel as a k x k block.
constexpr int gameWidth = 640;
constexpr int gameHeight = 480;
constexpr int maxDisplayScale = 4;
// What a desktop keeps for its panels and the window's title bar when the scale is picked to fit.
constexpr int desktopMarginX = 48;
constexpr int desktopMarginY = 80;

struct ScaleLayout {
    int scale;        // 1 to maxDisplayScale
    int windowWidth;  // size of the mode to set
    int windowHeight;
    int offsetX;  // where the scaled picture's top-left corner sits in the window
    int offsetY;
};

// requested is 1 to maxDisplayScale, or 0 for the largest scale that fits the desktop. A window
// is exactly the scaled picture; in full screen the window is the desktop (when its size is
// known) and the picture, shrunk to the largest scale that fits, is centred in it. On an unknown
// desktop (size 0) -s0 gives scale 1 and a fixed scale is kept.
ScaleLayout chooseScaleLayout(int requested, bool fullscreen, int desktopWidth, int desktopHeight);
