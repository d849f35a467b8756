/* match_watch: preloaded into the game by the online end-to-end tests. It appends the time of
   every window update (CLOCK_MONOTONIC, in milliseconds, one a line) to the file named by
   TAVRIN_PRESENT_LOG, so that a test can tell how often the picture held still during a match;
   and each time the game shows the mouse pointer again, as it does first thing on the winner
   screen, it saves the display as the last tick left it to the BMP file TAVRIN_LAST_ARENA: the
   final arena, whatever frames the machine showed or skipped before it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

typedef void (*UpdateRectFunction)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
typedef void (*UpdateRectsFunction)(SDL_Surface*, int, SDL_Rect*);
typedef int (*ShowCursorFunction)(int);

/* One write a line, so a test reading the file while the game runs sees whole lines. */
static void notePresent(void) {
    static int log = -2;
    if (log == -2) {
        const char* path = getenv("TAVRIN_PRESENT_LOG");
        log = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int length = snprintf(line, sizeof line, "%.3f\n", now.tv_sec * 1000.0 + now.tv_nsec / 1e6);
    if (length > 0 && write(log, line, (size_t)length) < 0) {
        /* A full disk loses a time; the game goes on. */
    }
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static UpdateRectFunction real = NULL;
    if (!real) real = (UpdateRectFunction)dlsym(RTLD_NEXT, "SDL_UpdateRect");
    real(screen, x, y, w, h);
    notePresent();
}

void SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects) {
    static UpdateRectsFunction real = NULL;
    if (!real) real = (UpdateRectsFunction)dlsym(RTLD_NEXT, "SDL_UpdateRects");
    real(screen, count, rects);
    notePresent();
}

/* Written under another name first, so a test never reads half a picture. */
static void saveArena(void) {
    const char* path = getenv("TAVRIN_LAST_ARENA");
    SDL_Surface* display = SDL_GetVideoSurface();
    if (!path || !display) return;
    char partial[4096];
    snprintf(partial, sizeof partial, "%s.partial", path);
    if (SDL_SaveBMP(display, partial) == 0) rename(partial, path);
}

int SDL_ShowCursor(int toggle) {
    static ShowCursorFunction real = NULL;
    if (!real) real = (ShowCursorFunction)dlsym(RTLD_NEXT, "SDL_ShowCursor");
    if (toggle == SDL_ENABLE) saveArena();
    return real(toggle);
}
