// DisplayPresenter: shows the game's 640 x 480 picture in the window, blown up k times.
#pragma once

#include <SDL.h>

#include <vector>

// Without a scale the game draws on the window surface itself and showing a rectangle is
// SDL_UpdateRect. With one, the game draws on a software surface of the window's format; showing
// a rectangle compares it with what the window shows, scales the changed tiles (every game pixel
// a k x k block, nearest neighbour) and updates only those parts of the window. Mouse positions
// come back in game pixels.
class DisplayPresenter {
public:
    DisplayPresenter();
    ~DisplayPresenter();
    DisplayPresenter(const DisplayPresenter&) = delete;
    DisplayPresenter& operator=(const DisplayPresenter&) = delete;

    // Puts the game picture at (offsetX, offsetY) of the window, scale times. A window of at
    // least that size is required; scale 1 at (0, 0) passes straight through. False when the game
    // surface cannot be made: the presenter then passes through.
    bool open(SDL_Surface* window, int scale, int offsetX, int offsetY);
    void close();

    // Shows (x, y, w, h) of surface, where a zero width or height means the whole width or height,
    // as with SDL_UpdateRect. Surfaces other than the game surface go straight to SDL_UpdateRect.
    void present(SDL_Surface* surface, int x, int y, int w, int h);
    // The drawing primitives of gfx/ tell what they drew on; the rest of the picture is known to
    // be as the window shows it, unless something drew around them.
    void noteDrawn(const SDL_Surface* surface, int x, int y, int w, int h);
    // Shows the whole surface, looking only at what was noted as drawn since it was last shown:
    // for the match, which draws a few cells a tick through gfx/ and shows the whole screen.
    // Every so often the whole picture is compared anyway, so a drawing that went around gfx/
    // shows within a second. Without a scale it is SDL_UpdateRect of the whole surface.
    void presentDrawn(SDL_Surface* surface);
    // Turns the window positions of a mouse event into game positions.
    void mapEvent(SDL_Event& event);
    // SDL_GetMouseState in game positions.
    Uint8 mouseState(int* x, int* y);

    // The surface the game draws on: the window itself when passing through.
    SDL_Surface* gameSurface() const;
    int scale() const { return scale_; }
    bool scaling() const { return game_ != nullptr; }

private:
    typedef void (*RowExpander)(const Uint8* source, Uint8* target, int pixels);

    int toGameX(int windowX) const;
    int toGameY(int windowY) const;
    void presentScaled(int x, int y, int w, int h, bool drawnOnly);
    bool bandUnchanged(int x, int y, int w, int h) const;
    void forgetDrawn(int x, int band, int top, int w, int h);
    void takeChangedRuns(int x, int band, int top, int w, int h, bool drawnOnly);
    bool takeChangedTile(int x, int y, int w, int h);
    void addChangedRun(int x, int y, int w, int h);
    void scaleRect(const SDL_Rect& rect);

    SDL_Surface* window_;            // borrowed from SDL: the video surface
    SDL_Surface* game_;              // owned; null while passing through
    std::vector<Uint8> shown_;       // the game pixels the window shows now, rows of game_'s pitch
    std::vector<Uint8> drawn_;       // per tile: drawn on since the window last took it
    std::vector<SDL_Rect> changed_;  // game rectangles of one present, reused
    std::vector<SDL_Rect> updates_;  // the same rectangles in the window, reused
    RowExpander expandRow_;          // one game row into one window row, for this depth and scale
    int scale_;
    int offsetX_, offsetY_;
    int lastMouseX_, lastMouseY_;  // last mapped position, for relative motion in game pixels
    int drawnPresents_;            // presentDrawn calls since the whole picture was compared
};

// The program's one presenter, and the calls every screen shows its drawing through.
DisplayPresenter& displayPresenter();
void presentRect(SDL_Surface* surface, int x, int y, int w, int h);
// Cuts (x, y, w, h) to the area 0, 0, width, height; false when nothing of it is left.
bool clipRect(int& x, int& y, int& w, int& h, int width, int height);
void presentDrawn(SDL_Surface* surface);
void noteDrawn(const SDL_Surface* surface, int x, int y, int w, int h);
void mapEventToGame(SDL_Event& event);
Uint8 gameMouseState(int* x, int* y);
