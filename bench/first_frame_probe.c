/* first_frame_probe: preloaded into the game by the start-up benchmark. When the game shows the
   display for the Nth time (TAVRIN_PROBE_FRAME, the main menu's first drawing), it writes one byte
   to the descriptor TAVRIN_PROBE_FD, so the benchmark can time start-up from outside. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

typedef void (*UpdateRectFunction)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);

static int shown = 0;

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static UpdateRectFunction real = NULL;
    if (!real) real = (UpdateRectFunction)dlsym(RTLD_NEXT, "SDL_UpdateRect");
    real(screen, x, y, w, h);
    const char* fd = getenv("TAVRIN_PROBE_FD");
    const char* frame = getenv("TAVRIN_PROBE_FRAME");
    if (fd && frame && ++shown == atoi(frame)) {
        char done = 1;
        if (write(atoi(fd), &done, 1) != 1) _exit(3);
    }
}
