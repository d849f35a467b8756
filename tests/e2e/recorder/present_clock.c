/* present_clock: preloaded into the game by the online end-to-end tests, it appends the time of
   every window update (CLOCK_MONOTONIC, in milliseconds, one a line) to the file named by
   TAVRIN_PRESENT_LOG, so that a test can tell how often the picture held still during a match. */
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
