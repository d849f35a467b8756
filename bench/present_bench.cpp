// Benchmarks of showing the game's picture scaled: a frame in which every pixel changed, and a
// frame in which a match tick changed a few arena cells, at scales 2 to 4 and depths 16 and 32.
// The window is SDL's own video surface: the dummy driver by default (the scaling alone), or a
// real X window with SDL_VIDEODRIVER=x11 and DISPLAY set (scaling plus SDL's update of X).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "gfx/DisplayPresenter.h"
#include "gfx/ScaleLayout.h"

namespace {

// Two pictures that differ in every pixel, so each present has to show the whole frame.
void paintPicture(SDL_Surface* surface, Uint32 seed) {
    for (int y = 0; y < surface->h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w * surface->format->BytesPerPixel; ++x)
            row[x] = static_cast<Uint8>((x * 7 + y * 13) ^ seed);
    }
}

bool startVideo() {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    std::atexit(SDL_Quit);
    return true;
}

class ScaledWindow {
public:
    // Video is started once for the whole run (the X11 driver does not take many restarts); each
    // benchmark sets its own mode.
    ScaledWindow(int bits, int scale) {
        static const bool started = startVideo();
        if (!started) return;
        window = SDL_SetVideoMode(gameWidth * scale, gameHeight * scale, bits, SDL_SWSURFACE);
        if (window && presenter.open(window, scale, 0, 0)) game = presenter.gameSurface();
    }
    ~ScaledWindow() { presenter.close(); }
    bool ok() const { return game != nullptr && game != window; }

    DisplayPresenter presenter;
    SDL_Surface* window = nullptr;  // borrowed from SDL
    SDL_Surface* game = nullptr;    // borrowed from the presenter
};

void BM_FullFrame(benchmark::State& state) {
    ScaledWindow screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!screen.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const size_t bytes = static_cast<size_t>(screen.game->pitch) * screen.game->h;
    std::vector<Uint8> pictures[2] = {std::vector<Uint8>(bytes), std::vector<Uint8>(bytes)};
    for (int i = 0; i < 2; ++i) {
        paintPicture(screen.game, 0x55u * (i + 1));
        std::memcpy(pictures[i].data(), screen.game->pixels, bytes);
    }
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(screen.game->pixels, pictures[next].data(), bytes);
        next ^= 1;
        state.ResumeTiming();
        screen.presenter.present(screen.game, 0, 0, 0, 0);
    }
}

// What a tick of an eight-player match changes: a head and a tail cell for each snake.
void BM_MatchTick(benchmark::State& state) {
    ScaledWindow screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!screen.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    paintPicture(screen.game, 0x33);
    screen.presenter.present(screen.game, 0, 0, 0, 0);
    Uint32 tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++tick;
        for (int snake = 0; snake < 8; ++snake)
            for (int end = 0; end < 2; ++end) {
                SDL_Rect cell = {static_cast<Sint16>(8 * ((snake * 9 + end * 31 + tick) % 80)),
                                 static_cast<Sint16>(32 + 8 * ((snake * 7 + tick) % 56)), 8, 8};
                SDL_FillRect(screen.game, &cell, tick * 2654435761u + snake * 40503u + end);
            }
        state.ResumeTiming();
        screen.presenter.present(screen.game, 0, 0, 0, 0);
    }
}

void depthsAndScales(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "scale"});
    for (int bits : {16, 32})
        for (int scale : {2, 3, 4}) b->Args({bits, scale});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FullFrame)->Apply(depthsAndScales);
BENCHMARK(BM_MatchTick)->Apply(depthsAndScales);

}  // namespace

BENCHMARK_MAIN();
