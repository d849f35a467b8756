// WakeStress: a poster thread in step with the waiting main thread, round after round.
#include "tests/support/WakeStress.h"

#include <atomic>
#include <thread>

#include "gfx/EventWait.h"

namespace {

// Busy work of `spins` steps the compiler cannot drop.
void spin(int spins) {
    static std::atomic<int> sink{0};
    for (int i = 0; i < spins; ++i) sink.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

WakeStressResult postAroundWaits(int rounds, const std::function<bool(SDL_Event*)>& wait) {
    WakeStressResult result;
    std::atomic<int> started{-1};  // the round whose wait the main thread is about to enter
    std::atomic<bool> stop{false};
    std::atomic<Uint32> postedAt{0};
    std::thread poster([&] {
        for (int round = 0; round < rounds && !stop; ++round) {
            while (started.load() < round && !stop) std::this_thread::yield();
            if (stop) break;
            // From no delay to a few tens of microseconds, varied from round to round.
            spin((round * 7919) % 400);
            SDL_Event event = {};
            event.type = SDL_USEREVENT;
            event.user.code = round;
            postedAt = SDL_GetTicks();
            postEvent(&event);
        }
    });
    for (int round = 0; round < rounds; ++round) {
        started = round;
        SDL_Event got = {};
        bool mine = false;
        while (!mine) {
            if (!wait(&got)) break;
            mine = got.type == SDL_USEREVENT && got.user.code == round;
        }
        if (!mine) {
            result.lost = true;
            break;
        }
        const Uint32 took = SDL_GetTicks() - postedAt.load();
        if (took > result.slowestMs) result.slowestMs = took;
        ++result.rounds;
    }
    stop = true;
    poster.join();
    return result;
}
