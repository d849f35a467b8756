// ScaleLayout: the window size, picture scale and picture position for a requested display scale.
#include "gfx/ScaleLayout.h"

namespace {

// The largest scale whose picture fits in width x height, at least 1.
int largestFittingScale(int width, int height) {
    int scale = maxDisplayScale;
    while (scale > 1 && (gameWidth * scale > width || gameHeight * scale > height)) --scale;
    return scale;
}

}  // namespace

ScaleLayout chooseScaleLayout(int requested, bool fullscreen, int desktopWidth, int desktopHeight) {
    if (requested < 0) requested = 1;
    if (requested > maxDisplayScale) requested = maxDisplayScale;
    const bool desktopKnown = desktopWidth > 0 && desktopHeight > 0;
    ScaleLayout layout{requested, 0, 0, 0, 0};
    if (fullscreen) {
        // Without the desktop's size a fixed scale is taken as asked.
        const int fitting = desktopKnown ? largestFittingScale(desktopWidth, desktopHeight)
                                         : (requested > 0 ? requested : 1);
        if (requested == 0 || requested > fitting) layout.scale = fitting;
        if (desktopKnown) {
            layout.windowWidth = desktopWidth;
            layout.windowHeight = desktopHeight;
        } else {
            layout.windowWidth = gameWidth * layout.scale;
            layout.windowHeight = gameHeight * layout.scale;
        }
        layout.offsetX = (layout.windowWidth - gameWidth * layout.scale) / 2;
        layout.offsetY = (layout.windowHeight - gameHeight * layout.scale) / 2;
        return layout;
    }
    if (requested == 0) {
        layout.scale = desktopKnown ? largestFittingScale(desktopWidth - desktopMarginX,
                                                          desktopHeight - desktopMarginY)
                                    : 1;
    }
    layout.windowWidth = gameWidth * layout.scale;
    layout.windowHeight = gameHeight * layout.scale;
    return layout;
}
