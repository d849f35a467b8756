// UiStyle: the colours and background texture from which every widget takes its look.
#pragma once

#include <SDL.h>

// The three bevels the seven colours give, all drawn with drawGradientFrame.
enum UiBevel {
    bevelNormal,      // colour4, colour5, colour6: a widget at rest
    bevelHighlight,   // colour1, colour2, colour3: hover, focus outline, selected row, dialog frame
    bevelPressed,     // colour3, colour2, colour1: a button while a mouse button is held on it
    bevelSunken,      // colour6, colour5, colour4: the normal bevel reversed (a ticked box)
    bevelEntryHover,  // colour1, colour5, colour3: a text entry under the pointer
};

struct UiStyle {
    UiStyle();

    // colour2 and colour5 become the per-channel means of their neighbours.
    void computeMidColours();
    // Paints texture into rect as if the whole surface were tiled with it from the origin.
    void tileRect(SDL_Surface* dest, SDL_Rect rect) const;
    // What a screen or a notice box is drawn on: the tiled texture, or black when there is no
    // texture, so nothing drawn before shows through.
    void paintBackground(SDL_Surface* dest, SDL_Rect rect) const;
    // The border of (x, y, w, h) in one of the three bevels.
    void drawBevel(SDL_Surface* dest, UiBevel bevel, int x, int y, int w, int h) const;

    SDL_Color colour1;     // light end of the highlight bevel; arrow glyphs
    SDL_Color colour2;     // middle of the highlight bevel (computed)
    SDL_Color colour3;     // dark end of the highlight bevel
    SDL_Color colour4;     // light end of the normal bevel
    SDL_Color colour5;     // middle of the normal bevel (computed)
    SDL_Color colour6;     // dark end of the normal bevel
    SDL_Color colour7;     // translucent face fill; fourth byte is the old pixel's weight
    SDL_Surface* texture;  // borrowed: tiled behind dialogs and screens; null draws nothing
};
