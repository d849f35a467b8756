// OnlinePlay: the host's session and rows, the hosted match, the joining game.
#include "app/OnlinePlay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/HostAddressLine.h"
#include "app/LanHostAnswers.h"
#include "app/MatchSession.h"
#include "app/NoticeBox.h"
#include "app/ReceivedFiles.h"
#include "app/RecentHosts.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/SetupScreen.h"
#include "game/LevelMap.h"
#include "game/LiveTickInput.h"
#include "game/MatchLoop.h"
#include "game/MatchState.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/List.h"
#include "gfx/SpriteDecoder.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/text.h"
#include "net/NetClientSession.h"
#include "net/NetHostSession.h"
#include "net/NetServiceThread.h"
#include "net/NetTickInput.h"
#include "replay/ContentHash.h"
#include "replay/HandOverRecorder.h"
#include "replay/ReplayHeader.h"
#include "replay/ReplayMatch.h"
#include "replay/ReplayWriter.h"
#include "replay/StateHash.h"
#include "sound/sound.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUITextEntry.h"
#include "ui/JoystickKeys.h"
#include "ui/UiStyle.h"

namespace {

NetHostSession* hostSession = nullptr;      // owned, while hosting
NetServiceThread* hostService = nullptr;    // owned, while hosting
PortMapper* portMapper = nullptr;           // owned, while hosting with port mapping on
uint32_t shownMappingVersion = 0;           // the router's answers the setup screen shows
uint32_t shownLobbyVersion = 0;             // the joins and leaves the setup rows show
int offeredRows = -1;                       // the remote rows last offered to joiners
std::atomic<uint32_t> postedLobbyVersion{0};  // the joins and leaves the main loop was told of
constexpr int lobbyChangeEventCode = 0x4E17;
constexpr int sessionChangeEventCode = 0x4E18;  // the joiner's session changed

const char* text(const char* key) { return strings.getText(key); }

// The whole file, when it is no larger than a bank may be on the network.
bool readSmallFile(const char* name, std::vector<uint8_t>* bytes) {
    bytes->clear();
    FILE* file = name ? std::fopen(name, "rb") : nullptr;
    if (!file) return false;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (bytes->size() > netMaxBankBytes) break;
    }
    std::fclose(file);
    return bytes->size() <= netMaxBankBytes;
}

// The part of a path after its last '/'.
std::string baseName(const char* path) {
    if (!path) return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string rowName(int slot) {
    CUITextEntry* entry = slotName(slot);
    return std::string(entry->buffer, entry->length);
}

bool isRemoteRow(int slot) { return hostingOnline() && slotDevice(slot)->index == remoteDeviceIndex(); }

NetSlotKind rowKind(int slot) {
    if (!slotCheckBox(slot)->ticked) return NetSlotKind::empty;
    if (isRemoteRow(slot)) return NetSlotKind::remote;
    return slotDevice(slot)->index == deviceComputer ? NetSlotKind::computer : NetSlotKind::local;
}

// The options of the match in their file order.
void optionsToWire(const GameOptions& options, int32_t out[netOptionCount]) {
    for (int k = 0; k < gameOptionCount; ++k) out[k] = options.*gameOptionInfo[k].field;
}

GameOptions optionsFromWire(const int32_t in[netOptionCount]) {
    GameOptions options;
    for (int k = 0; k < gameOptionCount; ++k) options.*gameOptionInfo[k].field = in[k];
    // Received options are held to the same ranges as a loaded options file.
    clampOptions(options);
    return options;
}

void sendBank(const std::string& fileName, NetMessage::Bank* bank) {
    bank->fileName = isPlainFileName(fileName) ? fileName : "bank.spr";
    if (!readSmallFile(fileName.c_str(), &bank->bytes)) bank->bytes.clear();
}

// Index of the bank in the message, added once.
uint8_t bankIndex(NetMessage::MatchStart& start, const std::string& fileName) {
    for (size_t k = 0; k < start.banks.size(); ++k)
        if (start.banks[k].fileName == fileName) return static_cast<uint8_t>(k);
    start.banks.emplace_back();
    sendBank(fileName, &start.banks.back());
    return static_cast<uint8_t>(start.banks.size() - 1);
}

// The level as played, the banks and the players of a match set up from the setup screen.
NetMessage::MatchStart describeHostedMatch(const MatchState& match) {
    NetMessage::MatchStart start;
    start.seed = match.seed;
    optionsToWire(gameOptions, start.options);
    start.gameSpeed = gameOptions.gameSpeed;
    // Every machine plays ahead on guesses and corrects them; --lockstep keeps the older way,
    // where each waits for every tick's commands behind an input delay.
    start.rollbackWindow = netLockstep ? 0 : static_cast<uint8_t>(rollbackWindow);
    start.inputDelay = netLockstep ? netMinInputDelay : 0;
    start.computerSkill = static_cast<uint8_t>(match.computerSkill);
    LevelMap level;
    if (const char* name = currentLevelName()) level.loadLevel(name);
    level.cleanForMatch();
    for (int c = 0; c < netLevelCells; ++c) start.level[c] = static_cast<int8_t>(level.cells[c]);
    sendBank(baseName(currentThemeName()), &start.theme);
    for (int j = 0; j < match.playerCount; ++j) {
        const PlayerState& player = match.players[j];
        NetMessage::MatchPlayer wire;
        wire.slot = static_cast<uint8_t>(player.slot);
        wire.steering = static_cast<uint8_t>(slotSteering(player.slot)->index);
        wire.computer = player.isComputer;
        wire.name = player.name ? player.name : "";
        wire.bank = bankIndex(start, snakeBankFileOf(player.slot));
        start.players.push_back(wire);
    }
    return start;
}

// What a machine whose match parted from the others leaves for the bug report, beside the
// replay: the state hash, the players and every cell after the tick it stopped at.
void dumpMatchState(const MatchState& match) {
    mkdir(replayFolder, 0777);
    char name[128];
    std::snprintf(name, sizeof name, "%s/mismatch-%ld.txt", replayFolder,
                  static_cast<long>(std::time(nullptr)));
    FILE* file = std::fopen(name, "w");
    if (!file) {
        std::fprintf(stderr, "NET : cannot write the state dump %s\n", name);
        return;
    }
    std::fprintf(file, "state hash %016llx\n",
                 static_cast<unsigned long long>(matchStateHash(match)));
    for (int j = 0; j < match.playerCount; ++j) {
        const PlayerState& p = match.players[j];
        std::fprintf(file, "player %d slot %d score %d ammo %d computer %d queued %d\n", j, p.slot,
                     p.score, p.ammo, p.isComputer ? 1 : 0, p.commandCount);
    }
    for (int c = 0; c < arenaCellCount; ++c) std::fprintf(file, "%d\n", match.map->cells[c]);
    std::fclose(file);
    std::fprintf(stderr, "NET : the match state went to %s\n", name);
}

const char* outcomeText(NetMatchOutcome outcome) {
    switch (outcome) {
        case NetMatchOutcome::hostQuit:
            return text("[NETHOSTQUIT]");
        case NetMatchOutcome::stateMismatch:
            return text("[NETMISMATCH]");
        case NetMatchOutcome::hostClosed:
            return text("[NETHOSTCLOSED]");
        case NetMatchOutcome::hostLost:
            return text("[NETHOSTLOST]");
        case NetMatchOutcome::timeout:
            return text("[NETTIMEOUT]");
        case NetMatchOutcome::parted:
            return text("[NETPARTED]");
        case NetMatchOutcome::stoppedHere:
            return text("[NETSTOPPED]");
        case NetMatchOutcome::tooLate:
            return text("[NETTOOLATE]");
        case NetMatchOutcome::none:
            break;
    }
    return nullptr;
}

const char* failureText(NetFailure failure) {
    switch (failure) {
        case NetFailure::unreachable:
            return text("[NETUNREACH]");
        case NetFailure::noAnswer:
            return text("[NETNOANSWER]");
        case NetFailure::otherVersion:
            return text("[NETVERSION]");
        case NetFailure::full:
            return text("[NETFULL]");
        case NetFailure::matchRunning:
            return text("[NETRUNNING]");
        case NetFailure::refused:
            return text("[NETREFUSED]");
        case NetFailure::hostClosed:
            return text("[NETHOSTCLOSED]");
        case NetFailure::hostLost:
            return text("[NETHOSTLOST]");
        case NetFailure::timeout:
            return text("[NETTIMEOUT]");
        case NetFailure::stoppedHere:
            return text("[NETSTOPPED]");
        case NetFailure::tooLate:
            return text("[NETTOOLATE]");
        case NetFailure::none:
            break;
    }
    return text("[NETHOSTLOST]");
}

// Under the failure's notice: which game must be updated, when the host speaks another
// protocol version (a newer game speaks a higher one); null otherwise.
const char* failureDetail(const NetClientSession& session) {
    if (session.failure() != NetFailure::otherVersion) return nullptr;
    return text(session.hostVersion() > netProtocolVersion ? "[NETHOSTNEWER]" : "[NETHOSTOLDER]");
}

// The failure's notice, with the address where nobody answered.
void showFailure(const NetClientSession& session, const char* target) {
    std::string title = failureText(session.failure());
    if (session.failure() == NetFailure::noAnswer) title += std::string(" ") + target;
    showNoticeBox(title.c_str(), failureDetail(session));
}

// The name this machine's pauses show: its first human player's.
std::string localPlayerName(const MatchState& match, const MatchContext& context) {
    for (int j = 0; j < match.playerCount; ++j) {
        const PlayerState& p = match.players[j];
        if (p.isComputer || p.slot < 0 || p.slot >= matchSlotCount || context.slotDevice[p.slot] < 0)
            continue;
        return p.name ? p.name : "";
    }
    return "?";
}

// The banks a joined match draws with, loaded from the private directory with the same damage
// checks as any bank file.
struct JoinedBanks {
    std::vector<Vrek_Sprite*> snakes;  // owned, one per bank of the match start
    ~JoinedBanks() {
        for (Vrek_Sprite* bank : snakes) {
            bank->release();
            delete bank;
        }
    }
};

MatchState* createJoinedMatch(const NetMessage::MatchStart& start, const ReceivedFiles& files,
                              JoinedBanks& banks, std::vector<std::string>& names,
                              int64_t* pixelsLeft) {
    for (size_t k = 0; k < start.banks.size(); ++k) {
        Vrek_Sprite* bank = new Vrek_Sprite();
        const std::string file = files.bankPath(k);
        if (!file.empty()) bank->load(file.c_str(), screen->format, pixelsLeft);
        if (bank->frameCount == 0)
            std::fprintf(stderr, "NET : the snake bank %s from the host is not usable\n",
                         start.banks[k].fileName.c_str());
        banks.snakes.push_back(bank);
    }
    const GameOptions options = optionsFromWire(start.options);
    MatchState* match = new MatchState();
    copyOptions(*match, options);
    match->themeFile = files.themePath().empty() ? nullptr : files.themePath().c_str();
    match->themePixelsLeft = pixelsLeft;
    match->levelFile = files.levelPath().empty() ? nullptr : files.levelPath().c_str();
    match->seed = start.seed;
    match->computerSkill = skillFromNumber(start.computerSkill);
    match->maxAmmo = matchMaxAmmo;
    match->sounds = soundEffects;
    match->setupMatch(static_cast<int>(start.players.size()), screen);
    names.clear();
    for (const NetMessage::MatchPlayer& wire : start.players) names.push_back(wire.name);
    for (int j = 0; j < match->playerCount; ++j) {
        const NetMessage::MatchPlayer& wire = start.players[j];
        PlayerState& player = match->players[j];
        player.slot = wire.slot;
        player.isComputer = wire.computer;
        Vrek_Sprite* bank = banks.snakes[wire.bank];
        // A damaged bank draws with this game's first snake; the rules never look at pictures.
        if (bank->frameCount == 0 && snakeBanks && snakeBanks->count > 0)
            bank = static_cast<Vrek_Sprite*>(snakeBanks->at(0));
        player.snake.bank = bank;
        player.name = names[j].c_str();
        player.snake.placeSpawnMarker(screen, 0);
    }
    match->panelFont = smallFont;
    return match;
}

// The joiner's view of its setup: its own keys, its first row's steering and device for its
// player, no device for everyone else.
void fillJoinedContext(const NetMessage::MatchStart& start, MatchContext& context) {
    fillMatchContext(context);
    const int steering = slotSteering(0)->index;
    const int device = slotDevice(0)->index;
    for (int slot = 0; slot < matchSlotCount; ++slot) context.slotDevice[slot] = -1;
    for (const NetMessage::MatchPlayer& wire : start.players) {
        if (!wire.local) continue;
        context.slotDevice[wire.slot] = device;
        context.slotSteering[wire.slot] = steering;
    }
}

uint64_t bytesHash(const std::vector<uint8_t>& bytes) {
    return addToContentHash(contentHashStart, bytes.data(), bytes.size());
}

// A joiner's replay: the match as the host sent it, this machine's players on their devices, the
// others remote. The host does not send the level's file name, so none is recorded.
void describeJoinedMatch(const NetMessage::MatchStart& start, const MatchState& match,
                         const MatchContext& context, ReplayHeader* header) {
    describeMatch(match, header);
    header->gameVersion = gameVersionText;
    header->options[0] = *context.gameSpeed;
    header->themeName = start.theme.fileName;
    header->themeHash = bytesHash(start.theme.bytes);
    for (size_t j = 0; j < header->players.size(); ++j) {
        const NetMessage::MatchPlayer& wire = start.players[j];
        ReplayPlayer& p = header->players[j];
        const int device = wire.local ? context.slotDevice[wire.slot] : -1;
        p.device = p.computer ? deviceComputer : device >= 0 ? device : replayDeviceRemote;
        const int steering = wire.local ? context.slotSteering[wire.slot] : wire.steering;
        p.steering = steering == steeringRelative ? 1 : 0;
        p.snakeBank = start.banks[wire.bank].fileName;
        p.snakeHash = bytesHash(start.banks[wire.bank].bytes);
    }
}

// The host's replay: the setup's, with the joiners' rows as remote players.
void describeHostedReplay(const MatchState& match, ReplayHeader* header) {
    describeSetupMatch(match, header);
    for (ReplayPlayer& p : header->players)
        if (isRemoteRow(p.slot)) p.device = p.computer ? deviceComputer : replayDeviceRemote;
}

void drawWaitingScreen(const NetClientSession& session) {
    SDL_Rect whole = {0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
    uiStyle->tileRect(screen, whole);
    const bool joined = session.state() == NetClientState::joined;
    drawTextCentred(screen, bigFont, 0, 40, 640, text(joined ? "[NETWAITING]" : "[NETCONNECTING]"));
    const std::vector<NetMessage::LobbySlot> rows = session.lobby();
    for (size_t i = 0; i < rows.size(); ++i) {
        const NetMessage::LobbySlot& row = rows[i];
        if (row.kind == NetSlotKind::empty) continue;
        const int y = 120 + 34 * static_cast<int>(i);
        std::string line = row.name;
        if (row.kind == NetSlotKind::computer) line += "  (" + std::string(text("[NETCOMPUTER]")) + ")";
        if (static_cast<int>(i) == session.slot()) line += "  <";
        drawText(screen, mediumFont, 80, y, line.c_str());
    }
    drawTextCentred(screen, mediumFont, 0, 420, 640, text("[NETLEAVE]"));
    presentRect(screen, 0, 0, 0, 0);
}

// One match of a joined game; the outcome when the match ended elsewhere.
NetMatchOutcome playJoinedMatch(NetClientSession& session, const NetMessage::MatchStart& start) {
    ReceivedFiles files;
    if (!files.ok())
        std::fprintf(stderr, "NET : no private directory for the host's files: %s\n",
                     std::strerror(errno));
    else if (!files.receive(start))
        std::fprintf(stderr, "NET : the host's files could not all be written in %s\n",
                     files.directory().c_str());
    JoinedBanks banks;
    std::vector<std::string> names;
    // The theme and the snake banks share one limit: together they are what the host may make
    // this machine decode.
    int64_t pixelsLeft = spriteMatchMaxPixels;
    match = createJoinedMatch(start, files, banks, names, &pixelsLeft);
    int32_t speed = optionsFromWire(start.options).gameSpeed;
    MatchContext context;
    fillJoinedContext(start, context);
    context.gameSpeed = &speed;
    // Playing ahead, a joiner's commands should reach the host just before the host plays their
    // tick: the match start came half a round trip after the host began its count, so the count
    // here is a round trip shorter (the pace with the host does the rest).
    if (start.rollbackWindow > 0)
        context.countdownMs -= std::min<Uint32>(session.roundTripMs(), context.countdownMs / 2);
    // Every machine keeps its own replay of the match, as it keeps one of a local match.
    ReplayHeader header;
    describeJoinedMatch(start, *match, context, &header);
    ReplayWriter replay;
    const bool recorded = startReplayFile(header, &replay);
    HandOverRecorder recorder(replay, *match);
    NetTickInput input(session, *match, context, matchStateHash, &recorder,
                       localPlayerName(*match, context));
    runMatch(*match, context, input);
    if (recorded) logMatchReplay(replay, *match);
    if (input.outcome() == NetMatchOutcome::stateMismatch || input.outcome() == NetMatchOutcome::parted)
        dumpMatchState(*match);
    takeDownMatch(match);
    return input.outcome();
}

// Hands the main thread an event of ours with the code; false when SDL's queue is full.
bool postUserEvent(int code) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    event.user.code = code;
    return postEvent(&event);
}

// On the service thread, after each service: a join or leave wakes the main loop, which sleeps
// until something happens. A full queue is tried again at the next service.
// The router's answer comes the same way: the sum of both counts changes when either does.
void postLobbyChange() {
    const uint32_t version = hostSession->lobbyVersion() + (portMapper ? portMapper->version() : 0);
    if (version == postedLobbyVersion) return;
    if (postUserEvent(lobbyChangeEventCode)) postedLobbyVersion = version;
}

// On the joiner's service thread, after each service: a change of the session's state, rows or
// waiting match start wakes the waiting screen, which sleeps until something happens. A full
// queue is tried again at the next service.
void postSessionChange(const NetClientSession& session, std::atomic<uint64_t>& posted) {
    const uint64_t change = uint64_t(session.lobbyVersion()) << 8 |
                            uint64_t(session.state()) << 1 | (session.matchStartWaiting() ? 1 : 0);
    if (change == posted) return;
    if (postUserEvent(sessionChangeEventCode)) posted = change;
}

// What the host tells the Join screens of the network: the rows it offers, who joined them.
void describeHostedGame(bool matchRunning) {
    int rows = 0, joined = 0;
    for (int slot = 0; slot < setupSlotCount; ++slot) {
        if (offeredRows < 0 || !(offeredRows & 1 << slot)) continue;
        ++rows;
        NetRemotePeer joiner;
        if (hostSession->joinerInSlot(slot, &joiner)) ++joined;
    }
    describeLanGame(rows, joined, matchRunning);
}

// Asks the router for the port, unless --no-portmap or online.ctl turned that off.
void startPortMapping(uint16_t port) {
    RecentHosts setting;
    setting.load();
    if (!netPortMapping || !setting.portMapping) {
        std::fprintf(stderr, "NET : port mapping: off (%s)\n",
                     netPortMapping ? onlineFileName : "--no-portmap");
        return;
    }
    PortMapper::Config config;
    config.port = port;
    // The tests watch renewals with a lease of a few seconds.
    const char* lease = std::getenv("TAVRIN_PORTMAP_LEASE");
    const long seconds = lease ? std::strtol(lease, nullptr, 10) : 0;
    if (seconds >= 4 && seconds <= 3600) config.leaseSeconds = static_cast<uint32_t>(seconds);
    portMapper = new PortMapper();
    portMapper->start(config);
}

}  // namespace

bool startHosting() {
    if (netHostPort < 0) return true;
    hostSession = new NetHostSession();
    if (!hostSession->open(static_cast<uint16_t>(netHostPort))) {
        delete hostSession;
        hostSession = nullptr;
        netHostPort = -1;
        return false;
    }
    std::printf("NET : hosting online play on UDP port %d\n", netHostPort);
    return true;
}

namespace {

void stopHostService() {
    stopLanAnswers();
    if (!hostService) return;
    hostService->stop();
    delete hostService;
    hostService = nullptr;
}

// An exit while hosting: every thread of online play ends before the process's tables go, and
// the router's mapping is given back.
void stopThreadsAtExit() {
    stopHostService();
    delete portMapper;
    portMapper = nullptr;
}

}  // namespace

void startHostService() {
    if (!hostSession || hostService) return;
    // An exit after this point (a fatal error anywhere) runs the process's exit handlers and
    // destroys the network layer's tables; the thread must be gone before they are. Handlers
    // run in reverse order, so this one runs before those registered earlier by ENet and SDL.
    static bool stopsAtExit = false;
    if (!stopsAtExit) stopsAtExit = std::atexit(stopThreadsAtExit) == 0;
    // Before the service thread, which reads its answers' count.
    startPortMapping(hostSession->port());
    hostService = new NetServiceThread();
    hostService->start(hostSession, postLobbyChange);
    startLanAnswers(hostSession->port());
}

void showHostingRefused() {
    showNoticeBox(text("[NETPORTTAKEN]"), text("[NETPLAYSLOCAL]"));
}

void stopOnlinePlay() {
    if (!hostSession) return;
    stopHostService();
    hostSession->close();
    delete hostSession;
    hostSession = nullptr;
    // After the goodbye, which reaches joiners on the internet through the mapping.
    delete portMapper;
    portMapper = nullptr;
}

bool hostingOnline() { return hostSession != nullptr; }

int hostedPort() { return hostSession ? hostSession->port() : -1; }

PortMapResult hostPortMapping() { return portMapper ? portMapper->result() : PortMapResult(); }

bool isLobbyChangeEvent(const SDL_Event& event) {
    return event.type == SDL_USEREVENT && event.user.code == lobbyChangeEventCode;
}

int remoteDeviceIndex() {
    const int frames = controllerBank ? static_cast<int>(controllerBank->frameCount) : 0;
    // A bank from before online play has no remote picture: the choice after its last frame.
    return frames == 4 + joystickCount ? frames - 1 : frames;
}

int offeredDeviceChoices() {
    const int frames = controllerBank ? static_cast<int>(controllerBank->frameCount) : 0;
    if (hostingOnline()) return remoteDeviceIndex() + 1;
    return frames == 4 + joystickCount ? frames - 1 : 0;
}

bool refreshHostRows() {
    if (!hostSession || !setupScreen) return false;
    uint8_t remoteRows = 0;
    std::vector<NetMessage::LobbySlot> rows(setupSlotCount);
    for (int slot = 0; slot < setupSlotCount; ++slot) {
        if (rowKind(slot) == NetSlotKind::remote) remoteRows |= static_cast<uint8_t>(1u << slot);
        rows[slot].kind = rowKind(slot);
        rows[slot].name = rowName(slot);
        const std::string bank = snakeBankFileOf(slot);
        rows[slot].snakeFile = isPlainFileName(bank) ? bank : "";
    }
    hostSession->setRemoteSlots(remoteRows);
    if (remoteRows != offeredRows) {
        // The host's log says when joiners can come, and to which rows.
        offeredRows = remoteRows;
        std::string list;
        for (int slot = 0; slot < setupSlotCount; ++slot)
            if (remoteRows & 1u << slot) list += " " + std::to_string(slot + 1);
        std::fprintf(stderr, "NET : rows open to joiners:%s\n", list.empty() ? " none" : list.c_str());
    }
    hostSession->setLobby(rows);
    describeHostedGame(false);
    const uint32_t mappingVersion = portMapper ? portMapper->version() : 0;
    const bool mappingChanged = mappingVersion != shownMappingVersion;
    shownMappingVersion = mappingVersion;
    if (mappingChanged) {
        std::string shown;
        for (const std::string& line : portMappingLines(portMapper->result(), hostedPort()))
            shown += (shown.empty() ? "" : " / ") + line;
        std::fprintf(stderr, "NET : the setup screen shows: %s\n", shown.c_str());
    }
    const uint32_t version = hostSession->lobbyVersion();
    if (version == shownLobbyVersion) return mappingChanged;
    shownLobbyVersion = version;
    // A joiner's row shows its name and, where this game has it, its snake.
    for (int slot = 0; slot < setupSlotCount; ++slot) {
        NetRemotePeer joiner;
        if (!hostSession->joinerInSlot(slot, &joiner)) continue;
        slotName(slot)->setText(joiner.hello.name.c_str());
        for (size_t k = 0; k < snakeBankFiles.size(); ++k)
            if (snakeBankFiles[k] == joiner.hello.snakeFile) slotSnake(slot)->value = static_cast<int>(k);
    }
    return true;
}

void playHostedMatch() {
    refreshHostRows();
    match = createMatchFromSetup();
    std::vector<std::string> names;
    names.reserve(matchSlotCount);
    for (int j = 0; j < match->playerCount; ++j) {
        PlayerState& player = match->players[j];
        if (!isRemoteRow(player.slot)) continue;
        NetRemotePeer joiner;
        // A remote row nobody joined, or a joiner who plays with the computer, is the computer's.
        if (!hostSession->joinerInSlot(player.slot, &joiner) || joiner.hello.device == deviceComputer) {
            player.isComputer = true;
            continue;
        }
        names.push_back(joiner.hello.name);
        player.name = names.back().c_str();
    }
    ReplayHeader header;
    describeHostedReplay(*match, &header);
    ReplayWriter replay;
    const bool recorded = startReplayFile(header, &replay);
    HandOverRecorder recorder(replay, *match);
    hostSession->startMatch(describeHostedMatch(*match));
    MatchContext context;
    fillMatchContext(context);
    for (int slot = 0; slot < matchSlotCount; ++slot)
        if (isRemoteRow(slot)) context.slotDevice[slot] = -1;
    NetTickInput input(*hostSession, *match, context, matchStateHash, &recorder,
                       localPlayerName(*match, context));
    describeHostedGame(true);
    runMatch(*match, context, input);
    describeHostedGame(false);
    if (recorded) logMatchReplay(replay, *match);
    if (input.outcome() == NetMatchOutcome::stateMismatch) {
        dumpMatchState(*match);
        showNoticeBox(text("[NETMISMATCH]"), nullptr);
    }
    takeDownMatch(match);
}

bool runJoiner(const char* target, const JoinRules& rules) {
    std::string host;
    int port = netDefaultPort;
    if (!parseJoinTarget(target, &host, &port)) return false;
    // What joiners killed before their match ended left behind.
    if (const int stale = removeStaleReceivedFiles())
        std::fprintf(stderr, "NET : removed %d private directories of ended games\n", stale);
    // The player, snake, steering and device of the first setup row, as last saved.
    loadPlayerSetup();
    NetMessage::Hello hello;
    hello.name = rowName(0);
    hello.snakeFile = baseName(snakeBankFileOf(0));
    if (!isPlainFileName(hello.snakeFile)) hello.snakeFile = "snake.snk";
    hello.steering = static_cast<uint8_t>(slotSteering(0)->index);
    hello.device = static_cast<uint8_t>(slotDevice(0)->index);
    NetClientSession session;
    session.setAnswerLimit(rules.answerLimitMs);
    if (!session.connect(host, static_cast<uint16_t>(port), hello)) {
        showFailure(session, target);
        return false;
    }
    NetServiceThread service;
    std::atomic<uint64_t> postedChange{UINT64_MAX};
    service.start(&session, [&session, &postedChange] { postSessionChange(session, postedChange); });
    uint32_t shownVersion = UINT32_MAX;
    NetClientState shownState = NetClientState::idle;
    bool admitted = false;
    for (;;) {
        const NetClientState state = session.state();
        if (state == NetClientState::joined || state == NetClientState::playing) admitted = true;
        if (state == NetClientState::failed) {
            service.stop();
            showFailure(session, target);
            return admitted;
        }
        NetMessage::MatchStart start;
        if (session.takeMatchStart(start)) {
            const NetMatchOutcome outcome = playJoinedMatch(session, start);
            NetMessage::MatchEnd end;
            session.takeMatchEnd(end);  // a won match's end comes after the winner screen
            if (const char* why = outcomeText(outcome)) showNoticeBox(why, nullptr);
            shownVersion = UINT32_MAX;
            if (session.state() == NetClientState::failed) {
                service.stop();
                return true;
            }
            if (rules.leaveAfterMatch) break;
        }
        if (session.lobbyVersion() != shownVersion || session.state() != shownState) {
            shownVersion = session.lobbyVersion();
            shownState = session.state();
            drawWaitingScreen(session);
        }
        // Asleep until the player does something or the session posts a change.
        SDL_Event event;
        if (!waitForEvent(&event)) {
            SDL_Delay(100);  // no event queue: the session is looked at as often as it once was
            continue;
        }
        if (handleSoundEvent(event)) continue;
        if (event.type == SDL_QUIT) running = false;
        // Escape, or a joystick's second button, leaves.
        const bool leaves = JoystickKeys::shared().keyOf(event) == SDLK_ESCAPE ||
                            (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
        if (!running || leaves) break;
    }
    service.stop();
    session.leave();
    return admitted;
}
