// DisplayPresenter: shows the game's 640 x 480 picture in the window, blown up k times.
#include "gfx/DisplayPresenter.h"

#include <cstdint>
#include <cstring>

#include "gfx/ScaleLayout.h"
#include "gfx/SurfaceLock.h"

namespace {

// The picture is compared with what the window shows in tiles of an arena cell, so a tick of a
// match scales only the cells it changed; the rest of a full update costs only the compare.
constexpr int tileWidth = 8;
constexpr int tileHeight = 8;
constexpr int tilesAcross = 640 / tileWidth;
constexpr int tilesDown = 480 / tileHeight;
// presentDrawn compares the whole picture on every this many calls: about once a second in a
// match at its default speed.
constexpr int wholeCompareEvery = 12;

struct Pixel24 {
    Uint8 bytes[3];
};
static_assert(sizeof(Pixel24) == 3, "a 24-bit pixel is three bytes");

// One game row into one window row: every pixel written Scale times side by side.
template <typename Pixel, int Scale>
void expandPixels(const Uint8* source, Uint8* target, int pixels) {
    const Pixel* from = reinterpret_cast<const Pixel*>(source);
    Pixel* to = reinterpret_cast<Pixel*>(target);
    for (int i = 0; i < pixels; ++i) {
        const Pixel pixel = from[i];
        for (int repeat = 0; repeat < Scale; ++repeat) *to++ = pixel;
    }
}

template <typename Pixel>
void (*expanderForScale(int scale))(const Uint8*, Uint8*, int) {
    switch (scale) {
        case 1:
            return expandPixels<Pixel, 1>;
        case 2:
            return expandPixels<Pixel, 2>;
        case 3:
            return expandPixels<Pixel, 3>;
        default:
            return expandPixels<Pixel, 4>;
    }
}

void (*expanderFor(int bytesPerPixel, int scale))(const Uint8*, Uint8*, int) {
    switch (bytesPerPixel) {
        case 1:
            return expanderForScale<Uint8>(scale);
        case 2:
            return expanderForScale<Uint16>(scale);
        case 3:
            return expanderForScale<Pixel24>(scale);
        default:
            return expanderForScale<Uint32>(scale);
    }
}

// Whether two runs of bytes are equal: inline, since a tile's row is only 8 to 32 bytes and a
// library call for each would cost more than the compare.
inline bool sameBytes(const Uint8* a, const Uint8* b, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t left, right;
        std::memcpy(&left, a + i, 8);
        std::memcpy(&right, b + i, 8);
        if (left != right) return false;
    }
    for (; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// sdl12-compat (SDL 1.2 on SDL 2, which says 1.2.50 or later) keeps a partial update of the
// window back until SDL is next pumped, and then only when a frame's time has passed since it
// last showed one; an idle menu sleeps for seconds between two pumps, so a second update soon
// after a first (a button's press, then its release) waited that long. An update of the whole
// window it shows at once, and it sends the whole window to the screen at every update anyway,
// so there a partial update is followed by a whole one. Debian's SDL 1.2 shows a partial update
// at once and only what it names.
bool partialUpdatesWaitForThePump() {
    static const bool waits = SDL_Linked_Version()->major == 1 && SDL_Linked_Version()->minor == 2 &&
                              SDL_Linked_Version()->patch >= 50;
    return waits;
}

// SDL_UpdateRects, on the screen at once on both libraries.
void showRects(SDL_Surface* surface, int count, SDL_Rect* rects) {
    if (partialUpdatesWaitForThePump())
        SDL_UpdateRect(surface, 0, 0, 0, 0);
    else
        SDL_UpdateRects(surface, count, rects);
}

int clampTo(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

}  // namespace

DisplayPresenter::DisplayPresenter()
    : window_(nullptr),
      game_(nullptr),
      expandRow_(nullptr),
      scale_(1),
      offsetX_(0),
      offsetY_(0),
      lastMouseX_(0),
      lastMouseY_(0),
      drawnPresents_(0) {}

DisplayPresenter::~DisplayPresenter() { close(); }

bool DisplayPresenter::open(SDL_Surface* window, int scale, int offsetX, int offsetY) {
    close();
    if (window == nullptr || scale < 1 || scale > maxDisplayScale || offsetX < 0 || offsetY < 0)
        return false;
    window_ = window;
    if (scale == 1 && offsetX == 0 && offsetY == 0) return true;
    if (window->w < offsetX + gameWidth * scale || window->h < offsetY + gameHeight * scale)
        return false;
    const SDL_PixelFormat* format = window->format;
    game_ = SDL_CreateRGBSurface(SDL_SWSURFACE, gameWidth, gameHeight, format->BitsPerPixel,
                                 format->Rmask, format->Gmask, format->Bmask, format->Amask);
    if (game_ == nullptr) return false;
    if (format->palette != nullptr)
        SDL_SetPalette(game_, SDL_LOGPAL, format->palette->colors, 0, format->palette->ncolors);
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    expandRow_ = expanderFor(format->BytesPerPixel, scale);
    // Window, game surface and the record of what is shown all start black, so they agree and
    // the first present only has to scale what the game drew.
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    SDL_FillRect(window, nullptr, black);
    SDL_FillRect(game_, nullptr, black);
    const Uint8* pixels = static_cast<const Uint8*>(game_->pixels);
    shown_.assign(pixels, pixels + static_cast<size_t>(game_->pitch) * game_->h);
    drawn_.assign(tilesAcross * tilesDown, 0);
    drawnPresents_ = 0;
    SDL_UpdateRect(window, 0, 0, 0, 0);
    return true;
}

void DisplayPresenter::close() {
    if (game_ != nullptr) SDL_FreeSurface(game_);
    game_ = nullptr;
    window_ = nullptr;
    shown_.clear();
    scale_ = 1;
    offsetX_ = 0;
    offsetY_ = 0;
}

SDL_Surface* DisplayPresenter::gameSurface() const { return game_ != nullptr ? game_ : window_; }

void DisplayPresenter::present(SDL_Surface* surface, int x, int y, int w, int h) {
    if (game_ == nullptr || surface != game_) {
        if (partialUpdatesWaitForThePump())
            SDL_UpdateRect(surface, 0, 0, 0, 0);
        else
            SDL_UpdateRect(surface, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
        return;
    }
    if (w == 0) w = gameWidth - x;
    if (h == 0) h = gameHeight - y;
    if (clipRect(x, y, w, h, gameWidth, gameHeight)) presentScaled(x, y, w, h, false);
}

void DisplayPresenter::noteDrawn(const SDL_Surface* surface, int x, int y, int w, int h) {
    if (game_ == nullptr || surface != game_ || w <= 0 || h <= 0) return;
    // 64-bit edges: positions and sizes come from anywhere.
    const int64_t left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    int64_t right = int64_t(x) + w, bottom = int64_t(y) + h;
    if (right > gameWidth) right = gameWidth;
    if (bottom > gameHeight) bottom = gameHeight;
    if (left >= right || top >= bottom) return;
    for (int64_t row = top / tileHeight; row <= (bottom - 1) / tileHeight; ++row)
        for (int64_t column = left / tileWidth; column <= (right - 1) / tileWidth; ++column)
            drawn_[row * tilesAcross + column] = 1;
}

void DisplayPresenter::presentDrawn(SDL_Surface* surface) {
    if (game_ == nullptr || surface != game_) {
        SDL_UpdateRect(surface, 0, 0, 0, 0);
        return;
    }
    const bool whole = ++drawnPresents_ >= wholeCompareEvery;
    if (whole) drawnPresents_ = 0;
    presentScaled(0, 0, gameWidth, gameHeight, !whole);
}

void DisplayPresenter::presentScaled(int x, int y, int w, int h, bool drawnOnly) {
    changed_.clear();
    {
        SurfaceLock lock(window_);
        if (!lock.ok()) return;
        for (int band = y - y % tileHeight; band < y + h; band += tileHeight) {
            const int top = band > y ? band : y;
            const int bottom = band + tileHeight < y + h ? band + tileHeight : y + h;
            // Most of a picture is as it was: one compare of the band's rows settles that.
            if (!drawnOnly && bandUnchanged(x, top, w, bottom - top)) {
                forgetDrawn(x, band, top, w, bottom - top);
                continue;
            }
            takeChangedRuns(x, band, top, w, bottom - top, drawnOnly);
        }
        for (const SDL_Rect& rect : changed_) scaleRect(rect);
    }
    if (changed_.empty()) return;
    updates_.clear();
    for (const SDL_Rect& rect : changed_) {
        updates_.push_back(SDL_Rect{static_cast<Sint16>(offsetX_ + rect.x * scale_),
                                    static_cast<Sint16>(offsetY_ + rect.y * scale_),
                                    static_cast<Uint16>(rect.w * scale_),
                                    static_cast<Uint16>(rect.h * scale_)});
    }
    showRects(window_, static_cast<int>(updates_.size()), updates_.data());
}

bool DisplayPresenter::bandUnchanged(int x, int y, int w, int h) const {
    const int bytes = game_->format->BytesPerPixel;
    const size_t pitch = static_cast<size_t>(game_->pitch);
    const size_t start = y * pitch + static_cast<size_t>(x) * bytes;
    const size_t length = static_cast<size_t>(w) * bytes;
    const Uint8* drawn = static_cast<const Uint8*>(game_->pixels) + start;
    const Uint8* shown = shown_.data() + start;
    for (int row = 0; row < h; ++row)
        if (std::memcmp(drawn + row * pitch, shown + row * pitch, length) != 0) return false;
    return true;
}

// A tile compared whole is as the window shows it, whatever was drawn on it.
void DisplayPresenter::forgetDrawn(int x, int band, int top, int w, int h) {
    if (top != band || h != tileHeight) return;
    for (int tile = x - x % tileWidth; tile + tileWidth <= x + w; tile += tileWidth)
        if (tile >= x) drawn_[(band / tileHeight) * tilesAcross + tile / tileWidth] = 0;
}

// The tiles of one band that differ from the window, taken into the record and gathered into
// runs of neighbours; with drawnOnly, only tiles noted as drawn on are looked at.
void DisplayPresenter::takeChangedRuns(int x, int band, int top, int w, int h, bool drawnOnly) {
    const bool wholeRows = top == band && h == tileHeight;
    int runStart = -1;
    int runEnd = -1;
    for (int tile = x - x % tileWidth; tile < x + w; tile += tileWidth) {
        const int left = tile > x ? tile : x;
        const int right = tile + tileWidth < x + w ? tile + tileWidth : x + w;
        Uint8& drawn = drawn_[(band / tileHeight) * tilesAcross + tile / tileWidth];
        const bool looked = !drawnOnly || drawn;
        if (wholeRows && left == tile && right == tile + tileWidth) drawn = 0;
        if (looked && takeChangedTile(left, top, right - left, h)) {
            if (runStart < 0) runStart = left;
            runEnd = right;
        } else if (runStart >= 0) {
            addChangedRun(runStart, top, runEnd - runStart, h);
            runStart = -1;
        }
    }
    if (runStart >= 0) addChangedRun(runStart, top, runEnd - runStart, h);
}

// True when the tile differs from what the window shows; the record then takes the new pixels.
bool DisplayPresenter::takeChangedTile(int x, int y, int w, int h) {
    const int bytes = game_->format->BytesPerPixel;
    const size_t pitch = static_cast<size_t>(game_->pitch);
    const size_t start = y * pitch + static_cast<size_t>(x) * bytes;
    const size_t length = static_cast<size_t>(w) * bytes;
    const Uint8* drawn = static_cast<const Uint8*>(game_->pixels) + start;
    Uint8* shown = shown_.data() + start;
    int row = 0;
    while (row < h && sameBytes(drawn + row * pitch, shown + row * pitch, length)) ++row;
    if (row == h) return false;
    // The rows above the first difference are already equal.
    for (; row < h; ++row) std::memcpy(shown + row * pitch, drawn + row * pitch, length);
    return true;
}

// A run directly below an earlier one of the same columns extends it, so a full change of the
// picture is one rectangle and not one per band.
void DisplayPresenter::addChangedRun(int x, int y, int w, int h) {
    for (SDL_Rect& rect : changed_) {
        if (rect.x == x && rect.w == w && rect.y + rect.h == y) {
            rect.h = static_cast<Uint16>(rect.h + h);
            return;
        }
    }
    changed_.push_back(SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y),
                                static_cast<Uint16>(w), static_cast<Uint16>(h)});
}

void DisplayPresenter::scaleRect(const SDL_Rect& rect) {
    const int bytes = game_->format->BytesPerPixel;
    const size_t sourcePitch = static_cast<size_t>(game_->pitch);
    const size_t targetPitch = static_cast<size_t>(window_->pitch);
    const size_t rowBytes = static_cast<size_t>(rect.w) * scale_ * bytes;
    const Uint8* source =
        static_cast<const Uint8*>(game_->pixels) + rect.y * sourcePitch + rect.x * bytes;
    Uint8* target = static_cast<Uint8*>(window_->pixels) +
                    (offsetY_ + rect.y * scale_) * targetPitch +
                    static_cast<size_t>(offsetX_ + rect.x * scale_) * bytes;
    for (int row = 0; row < rect.h; ++row) {
        expandRow_(source, target, rect.w);
        // The other rows of the block are copies of the first.
        for (int repeat = 1; repeat < scale_; ++repeat)
            std::memcpy(target + repeat * targetPitch, target, rowBytes);
        source += sourcePitch;
        target += scale_ * targetPitch;
    }
}

int DisplayPresenter::toGameX(int windowX) const {
    return clampTo((windowX - offsetX_) / scale_, 0, gameWidth - 1);
}

int DisplayPresenter::toGameY(int windowY) const {
    return clampTo((windowY - offsetY_) / scale_, 0, gameHeight - 1);
}

void DisplayPresenter::mapEvent(SDL_Event& event) {
    if (game_ == nullptr) return;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            const int x = toGameX(event.motion.x);
            const int y = toGameY(event.motion.y);
            event.motion.xrel = static_cast<Sint16>(x - lastMouseX_);
            event.motion.yrel = static_cast<Sint16>(y - lastMouseY_);
            event.motion.x = static_cast<Uint16>(lastMouseX_ = x);
            event.motion.y = static_cast<Uint16>(lastMouseY_ = y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.button.x = static_cast<Uint16>(lastMouseX_ = toGameX(event.button.x));
            event.button.y = static_cast<Uint16>(lastMouseY_ = toGameY(event.button.y));
            break;
        default:
            break;
    }
}

Uint8 DisplayPresenter::mouseState(int* x, int* y) {
    int windowX = 0;
    int windowY = 0;
    const Uint8 buttons = SDL_GetMouseState(&windowX, &windowY);
    if (game_ != nullptr) {
        windowX = toGameX(windowX);
        windowY = toGameY(windowY);
    }
    if (x != nullptr) *x = windowX;
    if (y != nullptr) *y = windowY;
    return buttons;
}

DisplayPresenter& displayPresenter() {
    static DisplayPresenter presenter;
    return presenter;
}

bool clipRect(int& x, int& y, int& w, int& h, int width, int height) {
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // 64-bit sums: a rectangle can reach past the end of int.
    if (int64_t(x) + w > width) w = width - x;
    if (int64_t(y) + h > height) h = height - y;
    return w > 0 && h > 0;
}

void presentRect(SDL_Surface* surface, int x, int y, int w, int h) {
    displayPresenter().present(surface, x, y, w, h);
}

void presentDrawn(SDL_Surface* surface) { displayPresenter().presentDrawn(surface); }

void noteDrawn(const SDL_Surface* surface, int x, int y, int w, int h) {
    displayPresenter().noteDrawn(surface, x, y, w, h);
}

void mapEventToGame(SDL_Event& event) { displayPresenter().mapEvent(event); }

Uint8 gameMouseState(int* x, int* y) { return displayPresenter().mouseState(x, y); }
