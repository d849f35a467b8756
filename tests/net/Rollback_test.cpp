// Rollback: three machines playing ahead over a scripted lossy relay agree on every confirmed
// tick, show what their guesses give, redraw corrections exactly and hear each effect once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/MatchRandom.h"
#include "game/MatchSnapshot.h"
#include "game/MatchState.h"
#include "game/TickInput.h"
#include "net/LockstepRelay.h"
#include "net/RollbackMatch.h"
#include "replay/ReplayMatch.h"
#include "replay/StateHash.h"
#include "tests/game/SnapshotMatch.h"
#include "tests/support/ScopedTempDir.h"

namespace {

constexpr int matchSeed = 31;
constexpr int playerCount = 5;
constexpr unsigned computerMask = 0x18;  // players 3 and 4; 0 to 2 are one per machine
constexpr int inputDelay = netMinInputDelay;

struct PlayedMatch {
    bool setUp(int players = playerCount, unsigned computers = computerMask) {
        if (!game.setUp(matchSeed, players, computers)) return false;
        random.leave();
        return true;
    }
    SnapshotMatch game;
    MatchRandomSlot random;
};

// A human player's commands; none before the input delay, as the relay refuses them there.
TickCommands commandsOf(int player, int tick) {
    return tick < inputDelay ? TickCommands() : scriptedCommands(matchSeed, player, tick);
}

NetTickCommands toNet(const TickCommands& commands) {
    NetTickCommands out;
    for (const TickCommand& c : commands)
        out.commands[out.count++] = static_cast<uint8_t>(c.command);
    return out;
}

TickCommands fromBundle(const NetMessage::TickBundle& bundle) {
    TickCommands out;
    for (int p = 0; p < bundle.playerCount; ++p)
        for (int c = 0; c < bundle.commands[p].count; ++c)
            out.push_back(TickCommand{p, bundle.commands[p].commands[c]});
    return out;
}

// A number from 0 to range - 1 for a message, the same in every run.
int scripted(int a, int b, int c, int range) {
    uint32_t h = static_cast<uint32_t>(a) * 2654435761u ^ static_cast<uint32_t>(b) * 40503u ^
                 static_cast<uint32_t>(c) * 97u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<uint32_t>(range));
}

// The frames a message takes from sending to arrival on the link of machine m: each machine's
// own delay and spread, one message in eight lost and sent again four frames later (and that
// copy may be lost once more), one in ten arriving twice.
struct Link {
    int delay;
    int spread;
    std::vector<int> arrivals(int kind, int machine, int tick, int sentAt) const {
        std::vector<int> at;
        int send = sentAt;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const bool lost = attempt < 2 && scripted(kind * 7 + attempt, machine, tick, 8) == 0;
            if (!lost) {
                const int arrival =
                    send + delay + scripted(kind, machine * 3 + attempt, tick, spread);
                at.push_back(arrival);
                if (scripted(kind + 11, machine, tick, 10) == 0) at.push_back(arrival + 1);
                break;
            }
            send += 4;
        }
        return at;
    }
};

struct Uplink {
    int at;
    int player;
    int tick;
    TickCommands commands;
};

class RollbackMachines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(reference.setUp());
        reference.game.match().effectCounts = referenceEffects;
        recordReference();
        for (int m = 0; m < 3; ++m) {
            machines[m].reset(new Machine);
            ASSERT_TRUE(machines[m]->played.setUp());
            machines[m]->played.random.enter();
            machines[m]->engine.reset(new RollbackMatch(
                machines[m]->played.game.match(), machines[m]->played.game.screen(), nullptr));
            machines[m]->played.random.leave();
        }
        ASSERT_TRUE(probe.setUp());
        relay.start(playerCount, computerMask, inputDelay);
    }

    struct Machine {
        PlayedMatch played;
        std::unique_ptr<RollbackMatch> engine;
        std::map<int, TickCommands> arrived;  // confirmed commands not yet handed over, by tick
        int waits = 0;                        // frames the window was full
    };

    // The reference plays the bundles as today's lockstep does; it records the state and the
    // picture before each tick.
    void recordReference() {
        referenceStates.push_back(matchStateHash(reference.game.match()));
        referencePictures.push_back(screenHash(reference.game.screen()));
    }
    void playReference(const TickCommands& commands) {
        reference.random.enter();
        playTick(reference.game.match(), commands, reference.game.screen());
        reference.random.leave();
        recordReference();
    }

    void deliverUplinks(int frame) {
        for (auto it = uplinks.begin(); it != uplinks.end();) {
            if (it->at > frame) {
                ++it;
                continue;
            }
            // A second copy is refused by the relay, as the host refuses it.
            relay.addCommands(it->player, static_cast<uint32_t>(it->tick), toNet(it->commands));
            it = uplinks.erase(it);
        }
        NetMessage::TickBundle bundle;
        while (relay.nextBundle(bundle)) {
            const TickCommands all = fromBundle(bundle);
            playReference(all);
            for (int m = 0; m < 3; ++m)
                for (int at : links[m].arrivals(2, m, static_cast<int>(bundle.tick), frame))
                    downlinks.push_back({at, m, static_cast<int>(bundle.tick), all});
        }
    }

    void deliverBundles(int frame, int m) {
        for (auto it = downlinks.begin(); it != downlinks.end();) {
            if (it->at > frame || it->player != m) {
                ++it;
                continue;
            }
            machines[m]->arrived[it->tick] = it->commands;
            it = downlinks.erase(it);
        }
    }

    // Hands over the confirmed ticks in order, corrects, and steps one tick if it may.
    void runMachine(int frame, int m, int lastTick) {
        Machine& machine = *machines[m];
        RollbackMatch& engine = *machine.engine;
        deliverBundles(frame, m);
        machine.played.random.enter();
        for (auto it = machine.arrived.find(engine.confirmedTick());
             it != machine.arrived.end() && engine.confirm(it->second);
             it = machine.arrived.find(engine.confirmedTick()))
            machine.arrived.erase(it);
        engine.settle();
        if (engine.currentTick() < lastTick) {
            const int tick = engine.currentTick();
            const TickCommands local = commandsOf(m, tick);
            if (engine.stepAhead(local)) {
                for (int at : links[m].arrivals(1, m, tick, frame))
                    uplinks.push_back({at, m, tick, local});
            } else {
                ++machine.waits;
            }
        }
        machine.played.random.leave();
        ASSERT_LE(engine.currentTick() - engine.confirmedTick(), rollbackWindow);
    }

    // The confirmed state is the lockstep's at that tick; the shown one is what a fresh match
    // gives from the confirmed state with the commands the machine played since.
    void checkMachine(int m) {
        const RollbackMatch& engine = *machines[m]->engine;
        SnapshotMatch& shown = machines[m]->played.game;
        const int confirmed = engine.confirmedTick();
        ASSERT_LT(confirmed, static_cast<int>(referenceStates.size()));
        probe.random.enter();
        ASSERT_TRUE(engine.confirmedState().restore(probe.game.match(), probe.game.screen()));
        ASSERT_EQ(matchStateHash(probe.game.match()), referenceStates[confirmed])
            << "machine " << m << ", confirmed tick " << confirmed;
        ASSERT_EQ(screenHash(probe.game.screen()), referencePictures[confirmed])
            << "machine " << m << ", picture of confirmed tick " << confirmed;
        for (int t = confirmed; t < engine.currentTick(); ++t)
            playTick(probe.game.match(), engine.commandsOf(t), probe.game.screen());
        probe.random.leave();
        ASSERT_EQ(matchStateHash(probe.game.match()), matchStateHash(shown.match()))
            << "machine " << m << ", shown tick " << engine.currentTick();
        ASSERT_EQ(screenHash(probe.game.screen()), screenHash(shown.screen()))
            << "machine " << m << ", shown picture of tick " << engine.currentTick();
    }

    struct Downlink {
        int at;
        int player;  // the machine it goes to
        int tick;
        TickCommands commands;
    };

    ScopedTempDir dir;
    PlayedMatch reference;
    int referenceEffects[soundEffectCount] = {};
    PlayedMatch probe;
    std::vector<uint64_t> referenceStates;
    std::vector<uint64_t> referencePictures;
    std::unique_ptr<Machine> machines[3];
    // A LAN, a link of a few ticks each way, and a longer one that at times goes beyond the
    // window.
    Link links[3] = {{1, 1}, {1, 3}, {2, 3}};
    LockstepRelay relay;
    std::vector<Uplink> uplinks;
    std::vector<Downlink> downlinks;
};

TEST_F(RollbackMachines, ConfirmedStatesMatchTheLockstepAndShownStatesFollowTheGuesses) {
    constexpr int lastTick = 400;
    int frame = 0;
    for (; frame < 2000; ++frame) {
        deliverUplinks(frame);
        bool allDone = true;
        for (int m = 0; m < 3; ++m) {
            ASSERT_NO_FATAL_FAILURE(runMachine(frame, m, lastTick));
            ASSERT_NO_FATAL_FAILURE(checkMachine(m));
            allDone = allDone && machines[m]->engine->confirmedTick() == lastTick;
        }
        if (allDone) break;
    }
    ASSERT_LT(frame, 2000) << "the machines never confirmed every tick";
    for (int m = 0; m < 3; ++m) {
        EXPECT_GT(machines[m]->engine->corrections(), 0) << "machine " << m;
    }
    // The longest round trips go beyond the window: there the machines wait.
    EXPECT_GT(machines[0]->waits + machines[1]->waits + machines[2]->waits, 0);
    // The match had what a correction must carry: shots, deaths and remains.
    EXPECT_GT(referenceEffects[soundFire], 0);
    EXPECT_GT(referenceEffects[soundSnakeDies], 0);
    std::printf("corrections %d %d %d, waits %d %d %d, frames %d\n",
                machines[0]->engine->corrections(), machines[1]->engine->corrections(),
                machines[2]->engine->corrections(), machines[0]->waits, machines[1]->waits,
                machines[2]->waits, frame);
}

}  // namespace

namespace {

// The truth plays every player's real commands tick by tick; the guess plays the same ticks with
// the remote player's commands unknown; the machine's engine plays the guess first and is then
// told the truth.
struct CorrectionCase {
    // Ticks played and confirmed at once before the guessed window. The remote player fires at
    // its first tick: these are ticks where that player's snake has a shot in hand and remains
    // are fading.
    int windowStart;
};

class RollbackCorrection : public ::testing::TestWithParam<CorrectionCase> {
protected:
    static constexpr int players = 4;
    static constexpr unsigned computers = 0xC;  // 0 is local, 1 remote, 2 and 3 computers

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        ASSERT_TRUE(truth.setUp(players, computers));
        ASSERT_TRUE(guess.setUp(players, computers));
        ASSERT_TRUE(machine.setUp(players, computers));
        truth.game.match().effectCounts = truthEffects;
        guess.game.match().effectCounts = guessEffects;
        machine.random.enter();
        engine.reset(new RollbackMatch(machine.game.match(), machine.game.screen(), nullptr));
        machine.random.leave();
    }
    static TickCommands remoteCommands(int tick, int windowStart) {
        TickCommands remote = scriptedCommands(matchSeed + 1, 1, tick);
        if (tick == windowStart) remote.insert(remote.begin(), TickCommand{1, commandFire});
        return remote;
    }
    static void step(PlayedMatch& played, const TickCommands& commands) {
        played.random.enter();
        playTick(played.game.match(), commands, played.game.screen());
        played.random.leave();
    }
    static TickCommands joined(const TickCommands& local, const TickCommands& remote) {
        TickCommands all = local;
        all.insert(all.end(), remote.begin(), remote.end());
        return all;
    }
    // One tick as the machine plays it: ahead on its own commands, confirmed at once or later.
    void stepMachine(const TickCommands& local) {
        machine.random.enter();
        ASSERT_TRUE(engine->stepAhead(local));
        machine.random.leave();
    }
    void confirmMachine(const TickCommands& all) {
        machine.random.enter();
        ASSERT_TRUE(engine->confirm(all));
        engine->settle();
        machine.random.leave();
    }
    // Plays and confirms the ticks before the window on all three matches.
    void playUpToWindow() {
        for (int t = 0; t < GetParam().windowStart; ++t) {
            const TickCommands local = scriptedCommands(matchSeed, 0, t);
            const TickCommands all = joined(local, scriptedCommands(matchSeed + 1, 1, t));
            step(truth, all);
            step(guess, all);
            ASSERT_NO_FATAL_FAILURE(stepMachine(local));
            ASSERT_NO_FATAL_FAILURE(confirmMachine(all));
        }
    }

    ScopedTempDir dir;
    PlayedMatch truth;
    PlayedMatch guess;
    PlayedMatch machine;
    std::unique_ptr<RollbackMatch> engine;
    int truthEffects[soundEffectCount] = {};
    int guessEffects[soundEffectCount] = {};
};

bool rowsDiffer(const SDL_Surface* a, const SDL_Surface* b, int firstRow, int rows) {
    const size_t offset = static_cast<size_t>(a->pitch) * static_cast<size_t>(firstRow);
    return std::memcmp(static_cast<const uint8_t*>(a->pixels) + offset,
                       static_cast<const uint8_t*>(b->pixels) + offset,
                       static_cast<size_t>(a->pitch) * static_cast<size_t>(rows)) != 0;
}

TEST_P(RollbackCorrection, TheCorrectedPictureIsTheTruthsPixelForPixel) {
    ASSERT_NO_FATAL_FAILURE(playUpToWindow());
    const int start = GetParam().windowStart;
    std::vector<TickCommands> all;
    for (int t = start; t < start + rollbackWindow; ++t) {
        const TickCommands local = scriptedCommands(matchSeed, 0, t);
        all.push_back(joined(local, remoteCommands(t, start)));
        step(truth, all.back());
        ASSERT_NO_FATAL_FAILURE(stepMachine(local));
    }
    SDL_Surface* shown = machine.game.screen();
    SDL_Surface* real = truth.game.screen();
    // The guess must have shown something else, the score panel (its top 32 rows) included.
    ASSERT_TRUE(rowsDiffer(shown, real, 0, 32)) << "the remote player's shot left the panel alone";
    ASSERT_GT(truth.game.match().corpses.count, 0) << "no remains fading in the window";
    for (const TickCommands& commands : all) ASSERT_NO_FATAL_FAILURE(confirmMachine(commands));
    EXPECT_EQ(engine->confirmedTick(), start + rollbackWindow);
    EXPECT_FALSE(rowsDiffer(shown, real, 0, 32)) << "score panel";
    EXPECT_FALSE(rowsDiffer(shown, real, 32, shown->h - 32)) << "arena";
    EXPECT_EQ(matchStateHash(machine.game.match()), matchStateHash(truth.game.match()));
}

TEST_P(RollbackCorrection, EveryEffectIsHeardOnceAndAMissedOneWhenTheCorrectionIsShown) {
    ASSERT_NO_FATAL_FAILURE(playUpToWindow());
    const int start = GetParam().windowStart;
    int before[soundEffectCount];
    int guessAtStart[soundEffectCount];
    for (int e = 0; e < soundEffectCount; ++e) {
        before[e] = engine->effectsPlayed(e);
        guessAtStart[e] = guessEffects[e];
    }
    std::vector<TickCommands> all;
    int expected[soundEffectCount] = {};
    int heardInBoth = 0;
    int missed = 0;
    for (int t = start; t < start + rollbackWindow; ++t) {
        const TickCommands local = scriptedCommands(matchSeed, 0, t);
        all.push_back(joined(local, remoteCommands(t, start)));
        int truthBefore[soundEffectCount], guessBefore[soundEffectCount];
        std::copy(truthEffects, truthEffects + soundEffectCount, truthBefore);
        std::copy(guessEffects, guessEffects + soundEffectCount, guessBefore);
        step(truth, all.back());
        step(guess, local);
        ASSERT_NO_FATAL_FAILURE(stepMachine(local));
        for (int e = 0; e < soundEffectCount; ++e) {
            const int real = truthEffects[e] - truthBefore[e];
            const int guessed = guessEffects[e] - guessBefore[e];
            expected[e] += std::max(real, guessed);
            heardInBoth += std::min(real, guessed);
            missed += std::max(0, real - guessed);
        }
    }
    // Before the correction the machine has played what its guess gave, no more.
    for (int e = 0; e < soundEffectCount; ++e)
        EXPECT_EQ(engine->effectsPlayed(e) - before[e], guessEffects[e] - guessAtStart[e])
            << "effect " << e << " before the correction";
    for (const TickCommands& commands : all) ASSERT_NO_FATAL_FAILURE(confirmMachine(commands));
    ASSERT_GT(heardInBoth, 0) << "no effect both in the guess and the truth";
    ASSERT_GT(missed, 0) << "no effect the guess missed";
    for (int e = 0; e < soundEffectCount; ++e)
        EXPECT_EQ(engine->effectsPlayed(e) - before[e], expected[e]) << "effect " << e;
}

// A bundle that hands the remote player to the computer changes that tick's players: the machine
// goes back there as for a wrong command, and the computer steers from that tick on, in the
// guesses after it too.
TEST_P(RollbackCorrection, AHandOverInABundleIsACorrectionFromItsTick) {
    ASSERT_NO_FATAL_FAILURE(playUpToWindow());
    const int start = GetParam().windowStart;
    const int handedAt = start + 2;
    const uint8_t handed = static_cast<uint8_t>(computers | 1u << 1);
    std::vector<TickCommands> all;
    for (int t = start; t < start + rollbackWindow - 1; ++t) {
        const TickCommands local = scriptedCommands(matchSeed, 0, t);
        // The computer's player gives no commands: the relay takes none for it.
        all.push_back(t < handedAt ? joined(local, remoteCommands(t, start)) : local);
        if (t == handedAt) {
            truth.random.enter();
            handPlayersToComputer(truth.game.match(), handed);
            truth.random.leave();
        }
        step(truth, all.back());
        ASSERT_NO_FATAL_FAILURE(stepMachine(local));
    }
    machine.random.enter();
    for (int t = start; t <= handedAt; ++t)
        ASSERT_TRUE(engine->confirm(all[t - start], t < handedAt ? computers : handed));
    engine->settle();
    machine.random.leave();
    // The ticks after it are still guesses, with the computer steering the remote snake.
    for (int t = handedAt; t < engine->currentTick(); ++t) EXPECT_EQ(engine->computerMaskOf(t), handed) << t;
    for (size_t k = handedAt + 1 - start; k < all.size(); ++k) ASSERT_NO_FATAL_FAILURE(confirmMachine(all[k]));
    EXPECT_TRUE(machine.game.match().players[1].isComputer);
    EXPECT_EQ(matchStateHash(machine.game.match()), matchStateHash(truth.game.match()));
    EXPECT_FALSE(rowsDiffer(machine.game.screen(), truth.game.screen(), 0, machine.game.screen()->h));
}

INSTANTIATE_TEST_SUITE_P(WindowStarts, RollbackCorrection,
                         ::testing::Values(CorrectionCase{318}, CorrectionCase{320},
                                           CorrectionCase{517}),
                         [](const ::testing::TestParamInfo<CorrectionCase>& info) {
                             return "tick" + std::to_string(info.param.windowStart);
                         });

}  // namespace
