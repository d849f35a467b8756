// SurfaceLock: holds a surface locked while its pixels are written, when SDL requires it.
#pragma once

#include <SDL.h>

// Software surfaces need no lock; a surface SDL placed in video memory does. The lock is
// released when the object goes out of scope.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface)
        : surface_(SDL_MUSTLOCK(surface) ? surface : nullptr), ok_(true) {
        if (surface_ && SDL_LockSurface(surface_) != 0) {
            surface_ = nullptr;
            ok_ = false;
        }
    }
    ~SurfaceLock() {
        if (surface_) SDL_UnlockSurface(surface_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    // False when the surface needed a lock and could not get one: its pixels must not be touched.
    bool ok() const { return ok_; }

private:
    SDL_Surface* surface_;  // borrowed; null when no unlock is due
    bool ok_;
};
