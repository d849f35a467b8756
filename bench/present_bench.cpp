// Benchmarks of showing the game's picture scaled: a frame in which every pixel changed, and a
// frame in which a match tick changed a few arena cells, at scales 1 (the unscaled game, for
// comparison) to 4 and depths 16 and 32.
// The window is SDL's own video surface: the dummy driver by default (the scaling alone), or a
// real X window with SDL_VIDEODRIVER=x11 and DISPLAY set (scaling plus SDL's update of X).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/DisplayPresenter.h"
#include "gfx/ScaleLayout.h"
#include "gfx/draw.h"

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
    // Scale 1 passes straight through: the game draws on the window, which is updated whole.
    bool ok() const { return game != nullptr; }

    // The program's one presenter: gfx/ tells it what it draws.
    DisplayPresenter& presenter = displayPresenter();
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

// Between two ticks of a real match the game sleeps and other programs run: its pictures are no
// longer in the caches. This many bytes walked through evicts them.
constexpr size_t cacheFlushBytes = 64u << 20;

// What a tick of an eight-player match changes: a head and a tail cell for each snake, drawn
// through gfx/ and shown as the match shows a tick; with range(2) set the caches are emptied
// before each tick, as after the game's sleep.
void BM_MatchTick(benchmark::State& state) {
    static std::vector<Uint8> flush(cacheFlushBytes);
    const bool cold = state.range(2) != 0;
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
                const Uint32 value = tick * 2654435761u + snake * 40503u + end;
                fillRect(screen.game, 8 * ((snake * 9 + end * 31 + tick) % 80),
                         32 + 8 * ((snake * 7 + tick) % 56), 8, 8,
                         SDL_Color{Uint8(value), Uint8(value >> 8), Uint8(value >> 16), 0});
            }
        if (cold)
            for (size_t i = 0; i < flush.size(); i += 64)
                flush[i] = static_cast<Uint8>(flush[i] + 1);
        state.ResumeTiming();
        screen.presenter.presentDrawn(screen.game);
    }
}

void depthsAndScales(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "scale"});
    for (int bits : {16, 32})
        for (int scale : {1, 2, 3, 4}) b->Args({bits, scale});
    b->Unit(benchmark::kMicrosecond);
}

void depthsScalesAndCaches(benchmark::internal::Benchmark* b, int cold) {
    b->ArgNames({"bits", "scale", "cold"});
    for (int bits : {16, 32})
        for (int scale : {1, 2, 3, 4}) b->Args({bits, scale, cold});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FullFrame)->Apply(depthsAndScales);
BENCHMARK(BM_MatchTick)->Apply([](benchmark::internal::Benchmark* b) {
    depthsScalesAndCaches(b, 0);
});
// Emptying the caches takes far longer than a tick: a fixed count keeps the run short.
BENCHMARK(BM_MatchTick)
    ->Apply([](benchmark::internal::Benchmark* b) { depthsScalesAndCaches(b, 1); })
    ->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
