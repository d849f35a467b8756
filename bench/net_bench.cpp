// net_bench: online play measured at the real pace, in lockstep or played ahead with rollback.
//
//   net_bench [MODE] [seconds]                   host and two joiners in this process, over
//   loopback net_bench [MODE] host PORT JOINERS SECONDS   a host that waits for JOINERS joiners,
//   then plays net_bench [MODE] join HOST PORT SECONDS      a joiner (run the host and joiners in
//   separate
//                                                network namespaces to measure a delayed link)
//
// MODE is lockstep (the default) or rollback; the host's mode goes to its joiners in the match
// start. Every machine plays a real headless match of the shipped pillars.arn at the default
// speed, frame by frame as the game's match loop does: a frame waits a tick's time, then plays the
// ticks its input asks for, each waiting at most half a tick for the network. A human on each
// machine presses a direction key in one frame of four, at random: the same keys in every run
// unless NET_BENCH_KEYS gives another number to draw them from. A run lasts until every machine has
// SECONDS times the speed ticks confirmed (lockstep: played), so all end on the same confirmed
// tick; rates are per second or minute of the time that took.
//
// What each machine prints:
// - bytes: ENet's datagrams plus 28 bytes of IPv4 and UDP header each;
// - the felt delay: the ticks from the tick a key's frame hands it over in (the next tick to be
//   played, the one local play would turn in) to the tick this machine played its own snake with
//   it, and the milliseconds from the end of the frame it was pressed in (when the game takes a
//   frame's keys) to that play; a real press comes on average half a frame before, in both
//   modes and in local play alike;
// - stalls: frames in which a tick was due and could not be played; apart from them, the frames
//   whose input asked for no tick or for two (the pace with the host, catching up); how many of
//   each came in the first 5 s, while the joiners find their pace, is given apart;
// - corrections of the remote snakes as drawn (played ahead only): per remote player and
//   minute, and the largest in cells; beside them, how often a minute this machine's own snake
//   changed direction (turns, and the way a waiting snake starts), what the others' guesses of
//   it get wrong;
// - the confirmed state: the hash of the state after the last check tick below the common end,
//   and a digest of the hashes of every check tick up to it; the host adds whether any hash
//   report disagreed with its own; a machine whose match ended early says why, and one whose
//   confirmed ticks hand players to the computer (too late, or parted) says which.
// The last line of each machine, starting with RESULT, holds the same in key=value form.
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/MatchDriver.h"
#include "game/MatchRandomSlot.h"
#include "game/TickInput.h"
#include "gfx/Vrek_Sprite.h"
#include "net/HashLedger.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/RollbackPlay.h"
#include "net/transport.h"
#include "replay/ReplayMatch.h"
#include "replay/StateHash.h"

namespace {

constexpr int gameSpeed = 12;  // the default speed
constexpr uint32_t tickMs = 1000 / gameSpeed;
constexpr uint32_t patienceMs = tickMs / 2;  // as the game's network input waits for a tick
constexpr int udpIpOverhead = 28;
constexpr int directionKeys = 4;    // commands 0 to 3 turn the snake
constexpr uint32_t startMs = 5000;  // the start of a run, counted apart
constexpr const char* levelFile = "pillars.arn";
constexpr const char* themeFile = "meadow.thm";
constexpr const char* snakeFile = "emerald.snk";

enum class Mode { lockstep, rollback };

const char* modeName(Mode mode) { return mode == Mode::rollback ? "rollback" : "lockstep"; }

const char* outcomeName(NetMatchOutcome outcome) {
    switch (outcome) {
        case NetMatchOutcome::none:
            return "";
        case NetMatchOutcome::hostQuit:
            return "hostQuit";
        case NetMatchOutcome::stateMismatch:
            return "stateMismatch";
        case NetMatchOutcome::hostClosed:
            return "hostClosed";
        case NetMatchOutcome::hostLost:
            return "hostLost";
        case NetMatchOutcome::timeout:
            return "timeout";
        case NetMatchOutcome::parted:
            return "parted";
        case NetMatchOutcome::stoppedHere:
            return "stoppedHere";
        case NetMatchOutcome::tooLate:
            return "tooLate";
    }
    return "?";
}

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The data folder the build made: beside this program's folder.
std::string dataFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "data";
    std::string exe(path, static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    const std::string bin = slash == std::string::npos ? "." : exe.substr(0, slash);
    return bin + "/../data";
}

std::string dataFile(const char* name) { return dataFolder() + "/" + name; }

// One machine: its headless match, played frame by frame over its session as the game plays it,
// and what it measured.
class Machine {
public:
    // link borrowed; `player` is this machine's own.
    Machine(const char* name, NetMatchLink& link, int player, uint32_t seed)
        : name_(name), link_(link), player_(player), keys_(seed) {}

    // Sets up the match of the match start as every machine does; false when the data is missing.
    bool setUp(const NetMessage::MatchStart& start, int targetTicks) {
        mode_ = start.rollbackWindow > 0 ? Mode::rollback : Mode::lockstep;
        targetTicks_ = targetTicks;
        SDL_Surface* format =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
        const bool banked = snakeBank_.load(dataFile(snakeFile).c_str(), format->format);
        SDL_FreeSurface(format);
        MatchSettings settings;          // the default options
        settings.pointsToWin = INT_MAX;  // no winner ends the measured match
        driver_.checkEveryTick = false;
        if (!banked ||
            !driver_.setUp(settings, dataFile(levelFile).c_str(), dataFile(themeFile).c_str(),
                           start.seed, static_cast<int>(start.players.size()), 0, &snakeBank_)) {
            std::fprintf(stderr, "net_bench: cannot set up the match from %s\n",
                         dataFolder().c_str());
            return false;
        }
        MatchState& match = driver_.match();
        playerCount_ = match.playerCount;
        match.scoreLog = nullptr;  // ticks played again would log their changes again
        match.drawMatch(driver_.screen());
        random_.leave();
        if (mode_ == Mode::rollback)
            rollback_.reset(
                new RollbackPlay(link_, match, driver_.screen(), matchStateHash, nullptr));
        return true;
    }

    void begin(uint32_t now) {
        beginMs_ = now;
        frameEndMs_ = now;
    }

    // Goes on as far as it can without waiting: a frame that is due, or a tick still waited for.
    void poll() {
        if (done_) return;
        const double cpuStart = threadCpuMs();
        const uint32_t now = netNowMs();
        if (ticksLeft_ == 0 && static_cast<int32_t>(now - frameEndMs_) >= 0) beginFrame(now);
        while (ticksLeft_ > 0) {
            if (tryTick()) {
                --ticksLeft_;
                waitStartMs_ = netNowMs();
                continue;
            }
            if (netNowMs() - waitStartMs_ < patienceMs) break;  // waits on, servicing
            ++stalls_;
            startStalls_ += netNowMs() - beginMs_ < startMs;
            ticksLeft_ = 0;
        }
        if (ticksLeft_ == 0 && framePending_) endFrame();
        if (outcome_ == NetMatchOutcome::none) outcome_ = link_.outcome();
        const bool ended = outcome_ != NetMatchOutcome::none;  // the match is over for it
        if ((confirmedTick() >= targetTicks_ && ticksLeft_ == 0) || ended) {
            done_ = true;
            elapsedMs_ = netNowMs() - beginMs_;
        }
        cpuMs_ += threadCpuMs() - cpuStart;
        readTraffic();
    }

    bool done() const { return done_; }
    int confirmedTick() const { return rollback_ ? rollback_->confirmedTick() : tick_; }
    void report(int peers, const NetHostSession* host) const;

private:
    struct Press {
        int tick;       // the tick it falls in: the next one to be played when it was pressed
        uint32_t atMs;  // the end of the frame it was pressed in, when the game takes it
    };

    // A frame's start, after its tick's time: a key pressed in it, then the ticks to play.
    void beginFrame(uint32_t now) {
        ++frames_;
        framePending_ = true;
        if (keys_() % 4 == 0) {
            keysHeld_.push_back(static_cast<int>(keys_() % directionKeys));
            presses_.push_back(Press{nextTick(), now});
        }
        ticksLeft_ = ticksThisFrame();
        const bool starting = now - beginMs_ < startMs;
        if (ticksLeft_ == 0) ++idleFrames_, startIdle_ += starting;
        if (ticksLeft_ > 1) ++doubleFrames_, startDouble_ += starting;
        waitStartMs_ = now;
    }

    // The keys go to the network with the frame's first tick, as the game's match loop hands
    // them over; a frame that plays no tick keeps them for the next.
    void handOverKeys() {
        for (int command : keysHeld_) link_.queueLocal(player_, command);
        keysHeld_.clear();
    }

    // The frame's ticks are done or given up: the next frame waits a tick's time from now.
    void endFrame() {
        framePending_ = false;
        frameEndMs_ = netNowMs() + tickMs;
    }

    int nextTick() const { return rollback_ ? rollback_->currentTick() : tick_; }

    // As the network input decides it each frame.
    int ticksThisFrame() {
        link_.service(0);
        if (!rollback_) return link_.bundlesWaiting() >= 2 ? 2 : 1;
        random_.enter();
        rollback_->takeBundles();  // bundles already here correct what was played ahead
        random_.leave();
        noteConfirmedHashes();
        return rollback_->ticksThisFrame();
    }

    // Plays the next tick when it can be played now.
    bool tryTick() {
        handOverKeys();
        return rollback_ ? playAhead() : playBundle();
    }

    // Lockstep: the tick's bundle once it is here, played as the game plays it.
    bool playBundle() {
        NetMessage::TickBundle bundle;
        if (!link_.nextTick(static_cast<uint32_t>(tick_), bundle)) return false;
        MatchState& match = driver_.match();
        handPlayersToComputer(match, bundle.computerMask);
        handedMask_ = bundle.computerMask;
        TickCommands commands;
        bundleCommands(bundle, match.playerCount, &commands);
        notePlayed(tick_, commands);
        const TurnWatch turn = watchTurn();
        random_.enter();
        ::playTick(match, commands, driver_.screen());
        noteTurn(turn);
        const uint32_t played = static_cast<uint32_t>(tick_);
        const uint64_t hash = HashLedger::isCheckTick(played) ? matchStateHash(match) : 0;
        random_.leave();
        if (hash) checkHashes_[tick_] = hash;
        link_.tickPlayed(played, hash);
        ++tick_;
        return true;
    }

    // Played ahead: the tick once this machine's commands for it are sent (the window has room).
    bool playAhead() {
        random_.enter();
        const RollbackPlay::Step step = rollback_->prepare(0);
        if (step == RollbackPlay::Step::ready) {
            TickCommands mine;
            rollback_->localCommands(&mine);
            notePlayed(rollback_->currentTick(), mine);
            const TurnWatch turn = watchTurn();
            rollback_->stepPrepared();
            noteTurn(turn);
        }
        random_.leave();
        noteConfirmedHashes();
        return step == RollbackPlay::Step::ready;
    }

    // The presses the commands of this machine's snake for `tick` carry were felt now.
    void notePlayed(int tick, const TickCommands& commands) {
        const uint32_t now = netNowMs();
        for (const TickCommand& c : commands) {
            if (c.player != player_ || presses_.empty()) continue;
            feltTicks_ += tick - presses_.front().tick;
            feltMs_ += now - presses_.front().atMs;
            ++felt_;
            presses_.pop_front();
        }
    }

    // This machine's snake before a tick: whether its direction changed in it (a turn, or the
    // way a waiting snake will start) tells how often the others' guesses of it could be wrong.
    struct TurnWatch {
        bool moving;
        int direction;
    };
    TurnWatch watchTurn() {
        const Snake& snake = driver_.match().players[player_].snake;
        return TurnWatch{!snake.segments.empty(), snake.direction};
    }
    void noteTurn(const TurnWatch& before) {
        const Snake& snake = driver_.match().players[player_].snake;
        // A death sets the direction too, but no command of the player did.
        const bool died = before.moving && snake.segments.empty();
        if (snake.direction != before.direction && !died) ++turns_;
    }

    // The hashes of the check ticks confirmed since the last look (still in the window).
    void noteConfirmedHashes() {
        const RollbackMatch* engine = rollback_->engine();
        if (!engine) return;
        if (engine->confirmedTick() > 0)
            handedMask_ = engine->computerMaskOf(engine->confirmedTick() - 1);
        for (; hashesNoted_ < engine->confirmedTick(); ++hashesNoted_)
            if (HashLedger::isCheckTick(static_cast<uint32_t>(hashesNoted_)))
                checkHashes_[hashesNoted_] = engine->hashOf(hashesNoted_);
    }

    void readTraffic() {
        uint64_t bytes = 0, datagrams = 0;
        link_.trafficCounts(&bytes, &datagrams);
        if (bytes > 0) bytes_ = bytes, datagrams_ = datagrams;
    }

    void reportCorrections(double minutes, double* perRemote, int* largest) const;
    void digestChecks(int* lastCheck, uint64_t* lastHash, uint64_t* digest, int* checks) const;

    const char* name_;
    NetMatchLink& link_;  // borrowed
    int player_;
    std::mt19937 keys_;
    Mode mode_ = Mode::lockstep;
    int targetTicks_ = 0;
    int playerCount_ = 0;
    Vrek_Sprite snakeBank_;  // before the match that borrows it, gone after it
    MatchDriver driver_;
    MatchRandomSlot random_;  // every machine of the process has its own generator
    std::unique_ptr<RollbackPlay> rollback_;  // played ahead; null in lockstep
    int tick_ = 0;                            // lockstep: the next tick to play
    // The frame in progress: ticks it still plays, since when the next one is waited for.
    uint32_t beginMs_ = 0;
    uint32_t frameEndMs_ = 0;
    bool framePending_ = false;
    int ticksLeft_ = 0;
    uint32_t waitStartMs_ = 0;
    bool done_ = false;
    uint32_t elapsedMs_ = 0;
    std::vector<int> keysHeld_;  // pressed, not yet handed over
    std::deque<Press> presses_;  // pressed, not yet played
    long feltTicks_ = 0;
    double feltMs_ = 0;
    int felt_ = 0;
    int frames_ = 0;
    int turns_ = 0;  // ticks in which this machine's own snake changed direction, first played
    // Of these, the ones in the first startMs, while the joiners find their pace.
    int startIdle_ = 0;
    int startDouble_ = 0;
    int startStalls_ = 0;
    int idleFrames_ = 0;    // the input asked for no tick (the pace lets the host catch up)
    int doubleFrames_ = 0;  // and for two (catching up)
    int stalls_ = 0;
    double cpuMs_ = 0;
    uint64_t bytes_ = 0;  // ENet's counts, read while the session is open
    uint64_t datagrams_ = 0;
    int hashesNoted_ = 0;
    // What went wrong, if anything: the match ended for this machine, or the confirmed ticks
    // hand players to the computer (a joiner too late, or whose state parted from the host's).
    NetMatchOutcome outcome_ = NetMatchOutcome::none;
    uint8_t handedMask_ = 0;
    std::map<int, uint64_t> checkHashes_;  // confirmed check tick -> state hash after it
};

void Machine::reportCorrections(double minutes, double* perRemote, int* largest) const {
    *perRemote = 0;
    *largest = 0;
    const RollbackMatch* engine = rollback_ ? rollback_->engine() : nullptr;
    if (!engine) return;
    int remotes = 0, corrections = 0;
    for (int p = 0; p < playerCount_; ++p) {
        if (p == player_) continue;
        corrections += engine->snakeCorrections(p);
        ++remotes;
    }
    *perRemote = remotes > 0 && minutes > 0 ? corrections / minutes / remotes : 0;
    *largest = engine->largestCorrectionCells();
}

// The last check tick below the common end, its hash, and FNV-1a over every check hash up to it.
void Machine::digestChecks(int* lastCheck, uint64_t* lastHash, uint64_t* digest,
                           int* checks) const {
    *lastCheck = targetTicks_ - 1;
    while (*lastCheck >= 0 && !HashLedger::isCheckTick(static_cast<uint32_t>(*lastCheck)))
        --*lastCheck;
    *lastHash = 0;
    *digest = 1469598103934665603ULL;
    *checks = 0;
    for (const auto& check : checkHashes_) {
        if (check.first > *lastCheck) break;
        for (int b = 0; b < 8; ++b)
            *digest = (*digest ^ ((check.second >> (8 * b)) & 0xFF)) * 1099511628211ULL;
        ++*checks;
        if (check.first == *lastCheck) *lastHash = check.second;
    }
}

void Machine::report(int peers, const NetHostSession* host) const {
    const double seconds = (done_ ? elapsedMs_ : netNowMs() - beginMs_) / 1000.0;
    const double minutes = seconds / 60;
    const double bytes =
        static_cast<double>(bytes_) + udpIpOverhead * static_cast<double>(datagrams_);
    const int perPeer = peers > 0 ? peers : 1;
    const double feltTicks = felt_ ? static_cast<double>(feltTicks_) / felt_ : 0.0;
    const double feltMs = felt_ ? feltMs_ / felt_ : 0.0;
    const double stallsPerMin = minutes > 0 ? stalls_ / minutes : 0;
    std::printf(
        "%s: %d ticks, %.0f bytes/s in and out (%.0f per peer, %.1f datagrams/s), added "
        "delay %.2f ticks (%d presses), %.1f stalls/min, CPU of play %.2f ms/s\n",
        name_, nextTick(), bytes / seconds, bytes / seconds / perPeer,
        static_cast<double>(datagrams_) / seconds / perPeer, feltTicks, felt_, stallsPerMin,
        cpuMs_ / seconds);
    double corrections = 0;
    int largest = 0;
    reportCorrections(minutes, &corrections, &largest);
    int lastCheck = 0, checks = 0;
    uint64_t lastHash = 0, digest = 0;
    digestChecks(&lastCheck, &lastHash, &digest, &checks);
    const long long mismatch = host ? static_cast<long long>(host->mismatchTick()) : -1;
    std::printf(
        "%s: %s, %.1f s, felt delay %.2f ticks %.0f ms, remote snakes corrected %.1f times "
        "a minute each (largest %d cells), %d ticks confirmed, state after tick %d %016llx, "
        "%d checks digest %016llx%s%s%s\n",
        name_, modeName(mode_), seconds, feltTicks, feltMs, corrections, largest, confirmedTick(),
        lastCheck, static_cast<unsigned long long>(lastHash), checks,
        static_cast<unsigned long long>(digest),
        host ? (mismatch < 0 ? ", no hash mismatch" : ", HASH MISMATCH") : "",
        outcome_ != NetMatchOutcome::none ? ", ENDED: " : "", outcomeName(outcome_));
    if (handedMask_) std::printf("%s: HANDED TO THE COMPUTER: players %#x\n", name_, handedMask_);
    std::printf(
        "RESULT who=%s mode=%s seconds=%.1f ticks=%d confirmed=%d felt_ticks=%.2f felt_ms=%.0f "
        "presses=%d stalls_min=%.1f frames=%d corrections_min=%.1f largest_cells=%d "
        "check_tick=%d hash=%016llx digest=%016llx checks=%d mismatch=%lld bytes_s=%.0f "
        "idle_min=%.1f double_min=%.1f turns_min=%.1f start_stalls=%d start_idle=%d "
        "start_double=%d outcome=%s handed=%d\n",
        name_, modeName(mode_), seconds, nextTick(), confirmedTick(), feltTicks, feltMs, felt_,
        stallsPerMin, frames_, corrections, largest, lastCheck,
        static_cast<unsigned long long>(lastHash), static_cast<unsigned long long>(digest), checks,
        mismatch, bytes / seconds, idleFrames_ / minutes, doubleFrames_ / minutes, turns_ / minutes,
        startStalls_, startIdle_, startDouble_, outcomeName(outcome_), handedMask_);
}

NetMessage::MatchStart startFor(int humans, Mode mode) {
    NetMessage::MatchStart start;
    start.seed = 1;
    start.gameSpeed = gameSpeed;
    start.rollbackWindow = mode == Mode::rollback ? static_cast<uint8_t>(rollbackWindow) : 0;
    start.inputDelay = mode == Mode::rollback ? 0 : netMinInputDelay;
    for (int p = 0; p < humans; ++p) {
        NetMessage::MatchPlayer player;
        player.slot = static_cast<uint8_t>(p);
        player.name = "P" + std::to_string(p + 1);
        start.players.push_back(player);
    }
    start.theme.fileName = themeFile;
    start.banks.resize(1);
    start.banks[0].fileName = snakeFile;
    return start;
}

bool hostAndWait(NetHostSession& host, uint16_t port, int joiners,
                 const NetMessage::MatchStart& start) {
    if (!host.open(port)) return false;
    host.setRemoteSlots(static_cast<uint8_t>(((1u << joiners) - 1) << 1));
    const uint32_t begin = netNowMs();
    while (netNowMs() - begin < 60000) {
        host.service(10);
        int joined = 0;
        for (int s = 1; s <= joiners; ++s) joined += host.peerInSlot(s) ? 1 : 0;
        if (joined == joiners) return host.startMatch(start);
    }
    return false;
}

void pause1ms() {
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
}

void serviceAll(const std::vector<NetMatchLink*>& links) {
    for (NetMatchLink* link : links) link->service(0);
}

// Plays until every machine is done (or far too long has passed), servicing every session in
// between; then services them a little longer, so the last confirmations and hash reports go out.
void play(const std::vector<Machine*>& machines, const std::vector<NetMatchLink*>& links,
          double seconds, uint32_t lingerMs) {
    const uint32_t begin = netNowMs();
    for (Machine* m : machines) m->begin(begin);
    const uint32_t limitMs = static_cast<uint32_t>(seconds * 4000) + 30000;
    for (;;) {
        bool allDone = true;
        serviceAll(links);
        for (Machine* m : machines) {
            m->poll();
            allDone = allDone && m->done();
        }
        if (allDone || netNowMs() - begin > limitMs) break;
        pause1ms();
    }
    const uint32_t end = netNowMs();
    while (netNowMs() - end < lingerMs) {
        serviceAll(links);
        pause1ms();
    }
}

// The host waits for its joiners to hold every bundle of the run, at most 10 s.
void lingerForJoiners(NetHostSession& host, int ticks) {
    const uint32_t begin = netNowMs();
    while (netNowMs() - begin < 10000) {
        bool held = true;
        for (const NetRemotePeer& peer : host.peers())
            held = held && (!peer.inMatch || peer.bundlesHeld >= static_cast<uint32_t>(ticks));
        if (held) break;
        host.service(1);
    }
    const uint32_t end = netNowMs();
    while (netNowMs() - end < 1000) host.service(1);
}

int targetTicksFor(double seconds) { return static_cast<int>(seconds * gameSpeed); }

// The seed of the keys of the machine whose player is `player`.
uint32_t keySeedFor(int player) {
    const char* keys = std::getenv("NET_BENCH_KEYS");
    return static_cast<uint32_t>(player + 1) +
           (keys ? static_cast<uint32_t>(std::atoi(keys)) * 101u : 0u);
}

// The player a joiner's match start marks as its own.
int localPlayerOf(const NetMessage::MatchStart& start) {
    for (size_t k = 0; k < start.players.size(); ++k)
        if (start.players[k].local) return static_cast<int>(k);
    return 0;
}

void serviceUntilStarted(NetHostSession& host, NetClientSession& a, NetClientSession& b,
                         NetMessage::MatchStart* startA, NetMessage::MatchStart* startB) {
    bool gotA = false, gotB = false;
    for (int round = 0; round < 5000 && !(gotA && gotB); ++round) {
        host.service(1);
        a.service(1);
        b.service(1);
        gotA = gotA || a.takeMatchStart(*startA);
        gotB = gotB || b.takeMatchStart(*startB);
    }
}

int runLoopback(Mode mode, double seconds) {
    NetHostSession host;
    NetClientSession a, b;
    if (!host.open(0)) return 1;
    host.setRemoteSlots(0x06);
    NetMessage::Hello hello;
    hello.snakeFile = snakeFile;
    hello.name = "A";
    a.connect("127.0.0.1", host.port(), hello);
    hello.name = "B";
    b.connect("127.0.0.1", host.port(), hello);
    for (int round = 0; round < 5000 && (!host.peerInSlot(1) || !host.peerInSlot(2)); ++round) {
        host.service(1);
        a.service(1);
        b.service(1);
    }
    const NetMessage::MatchStart start = startFor(3, mode);
    if (!host.startMatch(start)) return 1;
    NetMessage::MatchStart startA, startB;
    serviceUntilStarted(host, a, b, &startA, &startB);
    const int ticks = targetTicksFor(seconds);
    const int pa = localPlayerOf(startA), pb = localPlayerOf(startB);
    Machine mh("host", host, 0, keySeedFor(0)), ma("joiner A", a, pa, keySeedFor(pa)),
        mb("joiner B", b, pb, keySeedFor(pb));
    if (!mh.setUp(start, ticks) || !ma.setUp(startA, ticks) || !mb.setUp(startB, ticks)) return 1;
    play({&mh, &ma, &mb}, {&host, &a, &b}, seconds, 1000);
    std::printf("loopback, %s, %d ticks at %d ticks/s, input delay %d\n", modeName(mode), ticks,
                gameSpeed, host.inputDelay());
    mh.report(2, &host);
    ma.report(1, nullptr);
    mb.report(1, nullptr);
    return host.mismatchTick() < 0 ? 0 : 2;
}

int runHost(Mode mode, uint16_t port, int joiners, double seconds) {
    NetHostSession host;
    const NetMessage::MatchStart start = startFor(joiners + 1, mode);
    if (!hostAndWait(host, port, joiners, start)) return 1;
    const int ticks = targetTicksFor(seconds);
    Machine machine("host", host, 0, keySeedFor(0));
    if (!machine.setUp(start, ticks)) return 1;
    play({&machine}, {&host}, seconds, 0);
    lingerForJoiners(host, ticks);
    const std::vector<NetRemotePeer> peers = host.peers();
    std::printf("host, %s, input delay %d, round trip of the first joiner %u ms\n", modeName(mode),
                host.inputDelay(), peers.empty() ? 0u : peers[0].roundTrip.smoothedMs());
    machine.report(joiners, &host);
    return host.mismatchTick() < 0 ? 0 : 2;
}

int runJoiner(const char* address, uint16_t port, double seconds) {
    NetClientSession joiner;
    NetMessage::Hello hello;
    hello.name = "J";
    hello.snakeFile = snakeFile;
    if (!joiner.connect(address, port, hello)) return 1;
    NetMessage::MatchStart start;
    const uint32_t begin = netNowMs();
    bool started = false;
    while (!started && netNowMs() - begin < 60000) {
        joiner.service(10);
        started = joiner.takeMatchStart(start);
    }
    if (!started) return 1;
    const int player = localPlayerOf(start);
    Machine machine("joiner", joiner, player, keySeedFor(player));
    if (!machine.setUp(start, targetTicksFor(seconds))) return 1;
    play({&machine}, {&joiner}, seconds, 1500);
    machine.report(1, nullptr);
    const NetMatchOutcome outcome = joiner.outcome();
    return outcome == NetMatchOutcome::stateMismatch || outcome == NetMatchOutcome::parted ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!netStart()) return 1;
    Mode mode = Mode::lockstep;
    int first = 1;
    if (argc > 1 &&
        (std::strcmp(argv[1], "lockstep") == 0 || std::strcmp(argv[1], "rollback") == 0)) {
        mode = std::strcmp(argv[1], "rollback") == 0 ? Mode::rollback : Mode::lockstep;
        first = 2;
    }
    const int args = argc - first;
    char** arg = argv + first;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (args >= 4 && std::strcmp(arg[0], "host") == 0)
        return runHost(mode, static_cast<uint16_t>(std::atoi(arg[1])), std::atoi(arg[2]),
                       std::atof(arg[3]));
    if (args >= 4 && std::strcmp(arg[0], "join") == 0)
        return runJoiner(arg[1], static_cast<uint16_t>(std::atoi(arg[2])), std::atof(arg[3]));
    return runLoopback(mode, args >= 1 ? std::atof(arg[0]) : 20.0);
}
