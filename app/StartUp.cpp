// StartUp: the start-up sequence, the main event loop and the ordered shutdown of the program.
#include "app/StartUp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <unistd.h>

#include "app/AppGlobals.h"
#include "app/LoadingScreen.h"
#include "app/OnlinePlay.h"
#include "app/ScreenStateMachine.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "app/SetupChoices.h"
#include "editor/LevelEditor.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/List.h"
#include "gfx/ScaleLayout.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_DirLister.h"
#include "gfx/Vrek_Sprite.h"
#include "sound/SoundVolumes.h"
#include "sound/sound.h"
#include "ui/UiStyle.h"

namespace {

// The bank stays empty when its file cannot be opened; the line names the file and the folder
// it was looked for in, because the game started outside its data folder shows blank menus.
Vrek_Sprite* loadBank(const char* fileName) {
    Vrek_Sprite* bank = new Vrek_Sprite();
    if (!bank->load(fileName, screen->format)) {
        char folder[PATH_MAX];
        const char* where = getcwd(folder, sizeof folder) ? folder : "the working directory";
        std::fprintf(stderr, "SPR : Couldn't load %s from %s\n", fileName, where);
    }
    return bank;
}

void deleteBank(Vrek_Sprite*& bank) {
    if (!bank) return;
    bank->release();
    delete bank;
    bank = nullptr;
}

void loadSnakeBanks() {
    snakeBanks = new List();
    Vrek_DirLister lister("snk");
    // Each bank goes to the front, so the one listed last becomes element 0.
    while (const char* name = lister.next()) {
        snakeBanks->pushFront(loadBank(name));
        snakeBankFiles.insert(snakeBankFiles.begin(), name);
    }
}

void openJoysticks() {
    joystickCount = SDL_NumJoysticks();
    const char* bankFile = "ctrlwho.spr";
    if (joystickCount >= 1) {
        joysticks[0] = SDL_JoystickOpen(0);
        bankFile = "ctrlwho1J.spr";
    }
    if (joystickCount >= 2) {
        joysticks[1] = SDL_JoystickOpen(1);
        bankFile = "ctrlwho2J.spr";
    }
    // The menus sleep until there is input; a stick moved should wake them as a key does. SDL's
    // Linux joysticks are read from /dev/input/ (or /dev/js* on old systems).
    if (joysticks[0] != nullptr || joysticks[1] != nullptr) {
        watchOpenDevices("/dev/input/");
        watchOpenDevices("/dev/js");
    }
    controllerBank = loadBank(bankFile);
}

// The window of a scaled picture, or in full screen the whole desktop; false when that mode cannot
// be set or the game surface cannot be made, and the game falls back to its plain 640 x 480 mode.
bool setScaledVideoMode() {
    // The desktop's size is only known before the first mode is set.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const ScaleLayout layout = chooseScaleLayout(
        displayScale, fullscreen, info ? info->current_w : 0, info ? info->current_h : 0);
    // On sdl12-compat the window is the size asked for, never scaled again by the library.
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
    SDL_Surface* window = SDL_SetVideoMode(layout.windowWidth, layout.windowHeight, 16,
                                           fullscreen ? SDL_FULLSCREEN | SDL_ANYFORMAT
                                                      : SDL_ANYFORMAT);
    if (!window) {
        std::fprintf(stderr, "VID : Couldn't set %dx%dx16 video mode: %s\n", layout.windowWidth,
                     layout.windowHeight, SDL_GetError());
        return false;
    }
    if (!displayPresenter().open(window, layout.scale, layout.offsetX, layout.offsetY)) {
        std::fprintf(stderr, "VID : Couldn't make the %d times scaled picture: %s\n", layout.scale,
                     SDL_GetError());
        return false;
    }
    screen = displayPresenter().gameSurface();
    // A scaled full screen takes the desktop's depth as a window does, so the line tells it.
    std::printf("VID : Screen set to 640x480x%d bpp %s\n", screen->format->BitsPerPixel,
                fullscreen ? "fullscreen" : "window");
    std::printf("VID : Picture scaled %d times in a %dx%d %s\n", layout.scale, window->w, window->h,
                fullscreen ? "fullscreen" : "window");
    return true;
}

void loadLanguage() {
    strings.load("lang.txt");
    strings.language = languageIndex;
}

}  // namespace

void startSdl() {
    // No timer subsystem: SDL_GetTicks and SDL_Delay work without it, and its thread would wake
    // the process a thousand times a second for nothing.
    Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
    if (!noAudio) flags |= SDL_INIT_AUDIO;
    if (SDL_Init(flags) < 0) {
        std::fprintf(stderr, "SDL : Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (noAudio)
        std::printf("SDL : SDL correctly initialized without audio support\n");
    else
        std::printf("SDL : SDL correctly initialized with audio support\n");
    std::atexit(SDL_Quit);
    // Task bars and window lists name the window by it.
    SDL_WM_SetCaption("Tavrin", "Tavrin");
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
}

void setVideoMode() {
    if (displayScale >= 0 && setScaledVideoMode()) return;
    screen = SDL_SetVideoMode(640, 480, 16, fullscreen ? SDL_FULLSCREEN : SDL_ANYFORMAT);
    if (!screen) {
        std::fprintf(stderr, "VID : Couldn't set 640x480x16 video mode: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (fullscreen)
        std::printf("VID : Screen set to 640x480x16 bpp fullscreen\n");
    else
        std::printf("VID : Screen set to 640x480x%d bpp window\n", screen->format->BitsPerPixel);
}

void loadMenuBanks() {
    backgroundBank = loadBank("fond01.spr");
    backgroundBank->drawFrame(screen, 0, 0, 0);
    bigFont = loadBank("fntbigb.spr");
    smallFont = loadBank("fntltlw.spr");
    mediumFont = loadBank("fntmdlw.spr");
    controlTypeBank = loadBank("ctrltype.spr");
}

void buildUiStyle() {
    uiStyle = new UiStyle();
    uiStyle->colour1 = SDL_Color{255, 255, 255, 0};
    uiStyle->colour3 = SDL_Color{32, 32, 64, 0};
    uiStyle->colour4 = SDL_Color{0, 0, 255, 0};
    uiStyle->colour6 = SDL_Color{0, 0, 0, 0};
    uiStyle->colour7 = SDL_Color{40, 40, 255, 128};
    // A bank without frames leaves the texture null: widgets then draw no background picture.
    uiStyle->texture = backgroundBank->frameCount > 0 ? backgroundBank->frames[0].surface : nullptr;
    uiStyle->computeMidColours();
}

void runLoadingSteps() {
    showLoadingStep(screen, mediumFont, 0, "Init audio & music support");
    // The volumes come first, so that the music starts at its own.
    loadSoundVolumes();
    if (!noAudio) openAudio();
    showLoadingStep(screen, mediumFont, 1, "Loading snakes graphics");
    loadSnakeBanks();
    showLoadingStep(screen, mediumFont, 2, "Scanning for Joystick support");
    openJoysticks();
    showLoadingStep(screen, mediumFont, 3, "Setting keys");
    loadControls();
    showLoadingStep(screen, mediumFont, 4, "Setting options");
    loadOptions();
    showLoadingStep(screen, mediumFont, 5, "Loading multilanguage support");
    loadLanguage();
    showLoadingStep(screen, mediumFont, 6, "Creating User Interface");
    loadSetupChoices();
    buildScreens();
    applySetupChoices();
}

void showMainMenu() {
    currentScreen = MainMenu;
    screenDrawn = false;
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
}

void runMainLoop() {
    SDL_Event event;
    // While hosting, the rows go to the session at once and after every event: the host's own
    // clicks change them, and the session posts an event when a joiner comes or leaves.
    if (hostingOnline()) refreshHostRows();
    while (running) {
        if (!waitForEvent(&event)) break;
        if (event.type == SDL_QUIT) {
            running = false;
            continue;
        }
        // The end of a music track comes as an event of our own; it is not a screen's business,
        // nor is a joiner's coming or leaving.
        if (!handleSoundEvent(event) && !isLobbyChangeEvent(event)) handleScreenEvent(event);
        if (hostingOnline() && refreshHostRows() && currentScreen == GameSetup) {
            screenDrawn = false;
            drawCurrentScreen();
            presentRect(screen, 0, 0, 0, 0);
        }
    }
}

void shutDown() {
    stopWatchingDevices();
    for (SDL_Joystick*& joystick : joysticks) {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    destroyScreens();
    // A window closed while the editor is shown leaves it standing; it goes before the fonts
    // and banks it borrows.
    delete editor;
    editor = nullptr;
    deleteBank(bigFont);
    deleteBank(mediumFont);
    deleteBank(smallFont);
    deleteBank(backgroundBank);
    delete uiStyle;
    uiStyle = nullptr;
    deleteBank(controlTypeBank);
    deleteBank(controllerBank);
    if (snakeBanks) {
        for (ListNode* node = snakeBanks->head; node; node = node->next) {
            Vrek_Sprite* bank = static_cast<Vrek_Sprite*>(node->data);
            deleteBank(bank);
        }
        delete snakeBanks;
        snakeBanks = nullptr;
        snakeBankFiles.clear();
    }
    closeAudio();
    displayPresenter().close();
}
