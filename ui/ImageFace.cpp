// ImageFace: the picture inside an image button or cycler.
#include "ui/ImageFace.h"

#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "ui/CUIWidget.h"

void drawImageFace(const CUIWidget& widget, Vrek_Sprite* bank, int frame, bool zoomed,
                   SDL_Surface* surface) {
    // Frames count from 0: in a bank of 4, frame 3 is the last one drawn.
    if (bank == nullptr || frame < 0 || static_cast<uint32_t>(frame) >= bank->frameCount) return;
    if (zoomed) {
        SDL_Surface* picture = bank->frames[frame].surface;
        if (picture != nullptr) drawZoomed2x(picture, surface, widget.x + 1, widget.y + 1);
        // A zoomed frame without a surface ends here too and does not fall back to the unzoomed
        // drawing.
        return;
    }
    bank->drawFramePart(surface, widget.x + 1, widget.y + 1, widget.w - 2, widget.h - 2,
                        static_cast<unsigned>(frame));
}
