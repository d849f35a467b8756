// Screens: the menu screens built at the end of start-up, their widget indexes and their looks.
#include "app/Screens.h"

#include "app/AppGlobals.h"
#include "app/GameOptions.h"
#include "app/OptionsScreen.h"
#include "app/HostAddressLine.h"
#include "app/OnlinePlay.h"
#include "app/OnlineScreen.h"
#include "app/ReplaysScreen.h"
#include "app/Settings.h"
#include "app/SetupHelp.h"
#include "app/SetupScreen.h"
#include "game/MatchLoop.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/CUIArea.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUISkinSpinner.h"
#include "ui/CUISlider.h"
#include "ui/CUITextEntry.h"
#include "ui/UiStyle.h"

// Builds the widgets of the menu screens and paints each screen's full look. Each build function
// fills one CUIScreen by widget index, and the matching draw function paints the background, then
// the fixed texts and frames, then the widgets. Positions are split between the two halves, so a
// row or slot that moves must move in both; the shared row tables keep the key and option rows in
// step. Building ends with refresh calls that fill in captions, so they need the widgets to exist.
// The drawing writes to the shared screen surface and leaves the display update to the caller.
CUIScreen* mainMenuScreen = nullptr;
CUIScreen* controlsScreen = nullptr;
CUIScreen* setupScreen = nullptr;
CUIScreen* optionsScreen = nullptr;

namespace {

// The y of the seven key rows of the controls screen: left, right, up, down, turns, action.
constexpr int keyRowY[controlsKeyRows] = {100, 140, 180, 220, 270, 310, 360};
// The y of the thirteen option rows.
constexpr int optionRowY[gameOptionCount] = {60,  85,  110, 145, 170, 195, 220,
                                             255, 280, 305, 330, 355, 380};

// Button captions pass through here once, while the screens are built; titles and row texts are
// looked up again at each drawing.
const char* text(const char* key) { return strings.getText(key); }

// The new button belongs to the screen it is handed to through setWidget, which deletes it along
// with itself. uiStyle and the font must be set before the call.
CUIButton* button(int x, int y, int w, int h, Vrek_Sprite* font, const char* caption) {
    return new CUIButton(x, y, w, h, uiStyle, font, caption, true);
}

void buildMainMenu() {
    // The order must follow MainMenuWidget, because the position in this array is also the widget
    // index.
    static const char* const keys[mainMenuOnline] = {"[GAME]", "[CONTROLS]", "[ADS]", "[LVLED]",
                                                     "[QUIT]"};
    mainMenuScreen = new CUIScreen(mainMenuWidgetCount);
    // The tops are 40, 120, 200, 280 and 360, so the last button ends at 405, above the band at
    // 414.
    for (int i = 0; i < mainMenuOnline; ++i)
        mainMenuScreen->setWidget(i, button(120, 40 + 80 * i, 410, 45, bigFont, text(keys[i])));
    // The band between Quit and the version line: Online in its left half, Replays in its right.
    mainMenuScreen->setWidget(mainMenuOnline, button(120, 414, 200, 36, bigFont, text("[ONLINE]")));
    // The pair keeps the edges of the buttons above: 120 to 320 and 330 to 530, with 10 pixels
    // between them.
    mainMenuScreen->setWidget(mainMenuReplays,
                              button(330, 414, 200, 36, bigFont, text("[REPLAYS]")));
}

void buildControlsScreen() {
    controlsScreen = new CUIScreen(controlsWidgetCount);
    controlsScreen->setWidget(controlsCancel, button(20, 420, 170, 45, bigFont, text("[CANCEL]")));
    controlsScreen->setWidget(controlsDefault,
                              button(275, 430, 80, 25, mediumFont, text("[DEFAULT]")));
    controlsScreen->setWidget(controlsSave, button(450, 420, 170, 45, bigFont, text("[SAVE]")));
    controlsScreen->backWidget = controlsCancel;
    // Key names come later, from refreshKeyLabels.
    for (int row = 0; row < controlsKeyRows; ++row) {
        // Row r of key set 1 is widget 3 + r and of key set 2 widget 10 + r, so the action row (6)
        // gives 9 and 16. Rows run left, right, up, down, while playerControlFields starts right,
        // up, left, down: a row number cannot index that table directly.
        controlsScreen->setWidget(controlsFirstKey + row,
                                  button(30, keyRowY[row], 150, 25, mediumFont, ""));
        controlsScreen->setWidget(controlsFirstKey + controlsKeyRows + row,
                                  button(460, keyRowY[row], 150, 25, mediumFont, ""));
    }
}

// Places the widgets of one slot in a grid of two columns and four rows, filled from left to
// right. Slot 5 has X = 1 * 320 + 10 = 330 and Y = 2 * 60 + 160 = 280. drawSetupScreen repeats
// this grid for the frames.
void buildSlot(int i) {
    const int X = (i % 2) * 320 + 10;
    const int Y = (i / 2) * 60 + 160;
    const int first = setupSlotWidgets * i;
    setupScreen->setWidget(first, new CUICheckBox(X + 25, Y + 15, 20, 20, uiStyle, mediumFont, ""));
    setupScreen->setWidget(
        first + 1, new CUITextEntry(X + 60, Y + 3, 200, 22, uiStyle, mediumFont, "", false));
    setupScreen->setWidget(
        first + 2, new CUIImageCycler(X + 60, Y + 29, 34, 18, uiStyle, controlTypeBank, false));
    CUIImageCycler* device = new CUIImageCycler(X + 110, Y + 29, 34, 18, uiStyle, controllerBank, false);
    // The selector is limited to the devices on offer rather than to the frames of its bank.
    // loadPlayerSetup relies on this count to bring a stored device back into range.
    device->choices = offeredDeviceChoices();
    setupScreen->setWidget(first + 3, device);
    CUISkinSpinner* snake = new CUISkinSpinner(X + 160, Y + 29, 100, 18, uiStyle, snakeBanks, 18);
    // Kept until "pname.ctl" gives the slot a stored choice.
    snake->value = defaultSnakeChoice(i);
    setupScreen->setWidget(first + 4, snake);
}

// The list is read from the directory here, while the setup screen is being built. Both spinners
// sit at y 120, just under their previews, which end at 119.
CUIFileSpinner* fileSpinner(int x, const char* extension) {
    CUIFileSpinner* spinner = new CUIFileSpinner(x, 120, 160, 22, uiStyle, mediumFont, "no file");
    spinner->fillFromDirectory(extension);
    return spinner;
}

void buildSetupScreen() {
    setupScreen = new CUIScreen(setupWidgetCount);
    // The slots take the indexes from 0 up to setupCancel, and the fixed widgets follow from
    // there.
    for (int i = 0; i < setupSlotCount; ++i) buildSlot(i);
    setupScreen->setWidget(setupCancel, button(20, 420, 170, 45, bigFont, text("[CANCEL]")));
    setupScreen->backWidget = setupCancel;
    setupScreen->setWidget(setupPlay, button(450, 420, 170, 45, bigFont, text("[PLAY]")));
    setupScreen->setWidget(setupControls,
                           button(220, 410, 200, 25, mediumFont, text("[CONTROLS]")));
    setupScreen->setWidget(setupOptions, button(220, 445, 200, 25, mediumFont, text("[ADS]")));
    setupScreen->setWidget(setupLevelSpinner, fileSpinner(25, "arn"));
    setupScreen->setWidget(setupThemeSpinner, fileSpinner(450, "thm"));
    setupScreen->setWidget(setupLevelPreview, new CUIArea(25, 7, 160, 112, uiStyle));
    setupScreen->setWidget(setupThemePreview, new CUIArea(450, 7, 160, 112, uiStyle));
    // In the free band under the title; the caption comes from refreshSkillButton.
    setupScreen->setWidget(setupSkill, button(205, 110, 230, 22, mediumFont, ""));
    setupScreen->setWidget(setupHowTo, button(205, 135, 230, 22, mediumFont, text("[HOWTO]")));
}

void buildOptionsScreen() {
    optionsScreen = new CUIScreen(optionsWidgetCount);
    optionsScreen->setWidget(optionsSave, button(450, 420, 170, 45, bigFont, text("[SAVE]")));
    optionsScreen->setWidget(optionsCancel, button(20, 420, 170, 45, bigFont, text("[CANCEL]")));
    optionsScreen->backWidget = optionsCancel;
    // One index k ties together the table entry, the row, the slider 2 + k and the label 15 + k.
    // The last option, k = 12, uses slider 14 and label 27, just before optionsDefault at 28. The
    // slider range comes from the same table that clampOptions uses, so both agree on the limits.
    for (int k = 0; k < gameOptionCount; ++k) {
        const GameOptionInfo& info = gameOptionInfo[k];
        optionsScreen->setWidget(
            optionsFirstSlider + k,
            new CUISlider(425, optionRowY[k], 100, 16, uiStyle, info.minimum, info.maximum));
        optionsScreen->setWidget(
            optionsFirstLabel + k,
            new CUITextEntry(540, optionRowY[k], 75, 20, uiStyle, mediumFont, "", true));
    }
    optionsScreen->setWidget(optionsDefault,
                             button(270, 430, 100, 25, mediumFont, text("[DEFAULT]")));
    // In the free corner beside the title.
    optionsScreen->setWidget(optionsSound, button(510, 18, 110, 25, mediumFont, text("[SOUND]")));
}

void buildPauseButtons() {
    pauseScreen.setWidget(0, button(180, 180, 280, 50, bigFont, text("[RESGM]")));
    pauseScreen.setWidget(1, button(180, 250, 280, 50, bigFont, text("[QUITGM]")));
    // Back from the pause menu is back to the match.
    pauseScreen.backWidget = 0;
}

// Takes the pointer by reference so that the global itself becomes null; a second call then
// deletes null, which does nothing.
void deleteScreen(CUIScreen*& screenObject) {
    delete screenObject;
    screenObject = nullptr;
}

// The frames of the menu looks: white, dark blue and blue.
void frame(int x, int y, int w, int h) {
    drawGradientFrame(screen, x, y, w, h, SDL_Color{255, 255, 255, 0}, SDL_Color{0, 0, 127, 0},
                      SDL_Color{0, 0, 255, 0});
}

void centred(Vrek_Sprite* font, int x, int y, int span, const char* key) {
    drawTextCentred(screen, font, x, y, span, text(key));
}

}  // namespace

// The two refresh calls must come after the options and setup screens are built, since they write
// into those widgets. The key buttons are still blank when this returns.
void buildScreens() {
    buildMainMenu();
    buildControlsScreen();
    buildSetupScreen();
    buildOptionsScreen();
    buildOnlineScreen();
    buildReplaysScreen();
    refreshOptionLabels();
    refreshSkillButton();
    buildPauseButtons();
}

void destroyScreens() {
    deleteScreen(mainMenuScreen);
    deleteScreen(controlsScreen);
    deleteScreen(setupScreen);
    deleteScreen(optionsScreen);
    destroyOnlineScreen();
    destroyReplaysScreen();
}

void drawBackground() {
    SDL_Rect whole = {0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
    uiStyle->paintBackground(screen, whole);
}

void drawMenuFrame(int x, int y, int w, int h) { frame(x, y, w, h); }

// Copies the picture pixel for pixel, the spot (x, y) of the picture landing on (x, y) of the
// display, to wipe what was drawn there. Without a background picture it does nothing, so the old
// drawing stays.
void restoreBackground(int x, int y, int w, int h) {
    if (!backgroundBank || backgroundBank->frameCount == 0) return;
    SDL_Rect source = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                       static_cast<Uint16>(h)};
    // A separate copy, because SDL_BlitSurface writes the clipped rectangle back into the
    // destination.
    SDL_Rect dest = source;
    SDL_BlitSurface(backgroundBank->frames[0].surface, &source, screen, &dest);
}

void drawMainMenu() {
    drawBackground();
    mainMenuScreen->draw(screen);
    // The version line is the same in every language.
    drawTextCentred(screen, smallFont, 0, 458, 640, "Tavrin Version 1.0");
}

void drawControlsScreen() {
    static const char* const rowKeys[controlsKeyRows] = {
        "[ABSLEFT]", "[ABSRIGHT]", "[ABSUP]", "[ABSDOWN]", "[RELLEFT]", "[RELRIGHT]", "[ACTION]"};
    drawBackground();
    centred(bigFont, 0, 10, 640, "[CONTROLS]");
    centred(mediumFont, 30, 65, 150, "[PLAYER1]");
    centred(mediumFont, 460, 65, 150, "[PLAYER2]");
    // The three frames group the rows: four absolute directions, two relative turns, then the
    // action key. The row texts are centred over the full width, between the two columns of key
    // buttons.
    frame(20, 90, 600, 165);
    for (int row = 0; row < 4; ++row) centred(mediumFont, 0, keyRowY[row], 640, rowKeys[row]);
    frame(20, 260, 600, 85);
    for (int row = 4; row < 6; ++row) centred(mediumFont, 0, keyRowY[row], 640, rowKeys[row]);
    frame(20, 350, 600, 45);
    centred(mediumFont, 0, keyRowY[6], 640, rowKeys[6]);
    controlsScreen->draw(screen);
}

namespace {

// The gap between the level selector, which ends at 25 + 160 = 185, and the theme selector, which
// starts at 450.
constexpr int internetLeft = 185, internetWidth = 450 - 185;

// Draws the lines for this machine under the setup screen's titles; nothing when not hosting.
void drawHostAddressLine() {
    if (!hostingOnline()) return;
    // Between the two previews' selectors, under the titles.
    const std::vector<std::string> internet = portMappingLines(hostPortMapping(), hostedPort());
    // Lines are 13 pixels apart: the first at 118, the second at 131.
    for (size_t k = 0; k < internet.size(); ++k)
        drawTextCentred(screen, smallFont, internetLeft, 118 + 13 * static_cast<int>(k), internetWidth,
                        internet[k].c_str());
    const std::string line = hostAddressText(localAddresses(), hostedPort());
    drawTextCentred(screen, smallFont, 0, 146, 640, line.c_str());
}

}  // namespace

void drawSetupScreen() {
    drawBackground();
    centred(bigFont, 200, 20, 240, "[GMMENU1]");
    centred(bigFont, 200, 70, 240, "[GMMENU2]");
    // Same grid as buildSlot, but starting 10 pixels right of its X: slot 5 gets its frame at
    // (340, 280) and its check box at x 355, inside it.
    for (int i = 0; i < setupSlotCount; ++i) frame((i % 2) * 320 + 20, (i / 2) * 60 + 160, 280, 50);
    setupScreen->draw(screen);
    // The previews, the address lines and the help come after the widgets, as later drawing covers
    // earlier drawing.
    drawSetupPreviews();
    drawHostAddressLine();
    drawSetupHelp(true);
}

void drawOptionsScreen() {
    drawBackground();
    // The frames enclose the first three, the next four and the last six rows of optionRowY;
    // reordering gameOptionInfo would put options into the wrong group.
    frame(20, 55, 600, 80);
    frame(20, 140, 600, 105);
    frame(20, 250, 600, 155);
    centred(bigFont, 0, 10, 640, "[ADS]");
    for (int k = 0; k < gameOptionCount; ++k)
        drawText(screen, mediumFont, 30, optionRowY[k], text(gameOptionInfo[k].labelKey));
    optionsScreen->draw(screen);
}
