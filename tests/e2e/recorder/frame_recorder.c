/* frame_recorder: preloaded into the game by the end-to-end tests, it saves the whole display as a
   numbered BMP file each time the game shows it, so that screens that pass too fast to catch in
   the window (the loading steps) can still be looked at. Only the tests set TAVRIN_FRAME_DIR. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <SDL.h>

typedef void (*UpdateRectFunction)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);

static int frameNumber = 0;

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static UpdateRectFunction real = NULL;
    if (!real) real = (UpdateRectFunction)dlsym(RTLD_NEXT, "SDL_UpdateRect");
    const char* dir = getenv("TAVRIN_FRAME_DIR");
    if (dir && frameNumber < 10000) {
        char path[4096];
        snprintf(path, sizeof path, "%s/frame%05d.bmp", dir, frameNumber);
        SDL_SaveBMP(screen, path);
        /* With TAVRIN_FRAME_KEEP=n only the last n frames stay, for tests of a long match's end. */
        const char* keep = getenv("TAVRIN_FRAME_KEEP");
        if (keep && atoi(keep) > 0 && frameNumber >= atoi(keep)) {
            snprintf(path, sizeof path, "%s/frame%05d.bmp", dir, frameNumber - atoi(keep));
            remove(path);
        }
        frameNumber++;
    }
    real(screen, x, y, w, h);
}
