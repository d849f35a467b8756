// LevelEditor: set-up and tear-down, the tool bar with its help line, and the file commands.
#include "editor/LevelEditor.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "editor/PlainTheme.h"
#include "gfx/FallbackTexts.h"
#include "gfx/StringTable.h"
#include "gfx/Vrek_Sprite.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "ui/CUIButton.h"
#include "ui/CUIImageButton.h"
#include "ui/CUISDBDialog.h"
#include "ui/CUISDBOpenFile.h"
#include "ui/CUISDBSaveFile.h"
#include "ui/CUIScreen.h"
#include "ui/CUIWidget.h"
#include "ui/UiStyle.h"

namespace {

const char* const toolBankFile = "lvledit.spr";
const char* const levelExtension = "arn";
const char* const themeExtension = "thm";

// Every dialog of the editor stands in the same place.
const int dialogX = 100, dialogY = 100, dialogW = 440, dialogH = 200;

// The help line fills the right end of the tool bar.
const int helpX = 450;
const int helpTextY = 11;
const int toolbarHeight = 32;

// What the tool bar holds, in widget index order.
struct ToolbarEntry {
    int x, y, w, h;
    const char* caption;  // key of a text button's caption; null for a picture
    int frame;            // the picture's frame
    bool zoomed;
    const char* helpKey;
};

const ToolbarEntry toolbarEntries[editorWidgetCount] = {
    {2, 1, 46, 13, "[EXIT]", 0, false, "[LEEXIT]"},
    {52, 1, 46, 13, "[NEW]", 0, false, "[LENEW]"},
    {2, 17, 46, 13, "[LOAD]", 0, false, "[LELOAD]"},
    {52, 17, 46, 13, "[SAVE]", 0, false, "[LESAVE]"},
    {160, 2, 28, 28, nullptr, 0, false, "[LEPT]"},
    {195, 2, 28, 28, nullptr, 1, false, "[LELN]"},
    {230, 2, 28, 28, nullptr, 2, false, "[LERECT]"},
    {265, 2, 28, 28, nullptr, 3, false, "[LEFILL]"},
    // The 8 x 8 wall pictures are shown doubled; the background only as its top-left part.
    {310, 7, 17, 17, nullptr, 0, false, "[LESELBB]"},
    {335, 7, 17, 17, nullptr, 1, true, "[LESELUW]"},
    {360, 7, 17, 17, nullptr, 2, true, "[LESELUW]"},
    {385, 7, 17, 17, nullptr, 3, true, "[LESELDW]"},
    {410, 7, 17, 17, nullptr, 4, true, "[LESELDW]"},
    {102, 1, 46, 13, "[THEME]", 0, false, "[LELT]"},
    {102, 17, 46, 13, "[UNDO]", 0, false, "[LEUNDO]"},
};

bool isToolWidget(int index) { return index >= widgetFirstTool && index < widgetFirstTool + 4; }
bool isTileWidget(int index) {
    return index >= widgetFirstTile && index < widgetFirstTile + tileKindCount;
}

SDL_Rect rectangle(int x, int y, int w, int h) {
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    return rect;
}

}  // namespace

LevelEditor::LevelEditor()
    : style(nullptr),
      strings(nullptr),
      map(new LevelMap()),
      themeBank(nullptr),
      toolBank(nullptr),
      smallFont(nullptr),
      mediumFont(nullptr),
      toolbar(nullptr),
      hoverWidget(-1),
      newHoverWidget(-1),
      buttonDown(false),
      saved(false),
      lastX(0),
      lastY(0),
      pressX(0),
      pressY(0),
      tool(toolPoint),
      tileKind(1),
      undoValid(false) {
    map->top = arenaTop;
    // Until the first stroke the copy means nothing; restoreUndo does not use it before then.
    std::memset(undoCells, 0, sizeof undoCells);
}

LevelEditor::~LevelEditor() {
    delete map;
    delete toolBank;  // the bank releases its frames as it goes
    delete toolbar;   // with every widget
    delete themeBank;
}

void LevelEditor::setUp(const char* themeFileName, Vrek_Sprite* small, Vrek_Sprite* medium,
                        SDL_Surface* display, StringTable* table) {
    strings = table;
    const SDL_PixelFormat* format = display != nullptr ? display->format : nullptr;
    if (themeBank == nullptr) themeBank = new Vrek_Sprite();
    if (!loadTheme(themeFileName, format)) {
        std::fprintf(stderr, "EDT : the editor draws the arena with its plain built-in theme\n");
        makePlainTheme(themeBank, format);
    }
    map->theme = themeBank;
    if (toolBank == nullptr) toolBank = new Vrek_Sprite();
    if (!toolBank->load(toolBankFile, format))
        std::fprintf(stderr, "EDT : %s cannot be read; the tool buttons show no icons\n",
                     toolBankFile);
    smallFont = small;
    mediumFont = medium;
    buildToolbar();
}

void LevelEditor::buildToolbar() {
    delete toolbar;
    toolbar = new CUIScreen(editorWidgetCount);
    for (int i = 0; i < editorWidgetCount; ++i) {
        const ToolbarEntry& e = toolbarEntries[i];
        CUIWidget* widget;
        if (e.caption != nullptr) {
            widget = new CUIButton(e.x, e.y, e.w, e.h, style, smallFont, text(e.caption), true);
        } else {
            Vrek_Sprite* bank = isToolWidget(i) ? toolBank : themeBank;
            widget = new CUIImageButton(e.x, e.y, e.w, e.h, style, bank, e.frame, e.zoomed);
        }
        toolbar->setWidget(i, widget);
    }
}

bool LevelEditor::loadTheme(const char* fileName, const SDL_PixelFormat* format) {
    if (fileName == nullptr || *fileName == '\0') {
        std::fprintf(stderr, "EDT : no theme file is there to draw the arena with\n");
        return false;
    }
    // A candidate bank first: a theme that turns out unusable leaves the current one in place.
    Vrek_Sprite candidate;
    if (!candidate.load(fileName, format)) {
        std::fprintf(stderr, "EDT : the theme %s cannot be read\n", fileName);
        return false;
    }
    if (!isUsableTheme(candidate)) {
        std::fprintf(stderr, "EDT : the theme %s lacks some of the frames 0 to 4 the editor shows\n",
                     fileName);
        return false;
    }
    // Swapping the frames keeps the bank object that the map and the tile buttons point at.
    std::swap(themeBank->frames, candidate.frames);
    std::swap(themeBank->frameCount, candidate.frameCount);
    return true;
}

const char* LevelEditor::text(const char* key) const {
    if (strings != nullptr) return strings->getText(key);
    // Without a table the newer texts still read in English; older keys show as themselves.
    const char* fallback = fallbackText(key);
    return fallback != nullptr ? fallback : key;
}

void LevelEditor::draw(SDL_Surface* surface) {
    drawToolbar(surface);
    map->drawArena(surface);
}

void LevelEditor::drawToolbar(SDL_Surface* surface) {
    if (surface == nullptr) return;
    if (style != nullptr) {
        style->paintBackground(surface, rectangle(0, 0, 640, toolbarHeight));
        // The highlight bevel one pixel outside the selected tool's and tile kind's buttons.
        drawGradientFrame(surface, 159 + 35 * tool, 1, 30, 30, style->colour1, style->colour2,
                          style->colour3);
        drawGradientFrame(surface, 309 + 25 * tileKind, 6, 19, 19, style->colour1,
                          style->colour2, style->colour3);
    }
    if (toolbar == nullptr) return;
    for (int i = 0; i < editorWidgetCount; ++i) {
        CUIWidget* widget = toolbar->widgetAt(i);
        if (widget != nullptr) widget->handleEvent(UI_MSG_PAINT, 0, 0, surface);
    }
}

void LevelEditor::clearHelpLine(SDL_Surface* surface) {
    // The rectangle reaches past the right edge; SDL clips it to x 450..639.
    if (style != nullptr) style->paintBackground(surface, rectangle(helpX, 0, 640, toolbarHeight));
}

void LevelEditor::showHelp(SDL_Surface* surface) {
    if (surface == nullptr) return;
    clearHelpLine(surface);
    if (toolbar == nullptr) return;
    int index = toolbar->hitIndex;
    if (index < 0 || index >= editorWidgetCount || smallFont == nullptr) return;
    drawText(surface, smallFont, helpX, helpTextY, text(toolbarEntries[index].helpKey));
}

void LevelEditor::showNotice(SDL_Surface* surface, const char* message) {
    if (surface == nullptr) return;
    clearHelpLine(surface);
    if (smallFont != nullptr) drawText(surface, smallFont, helpX, helpTextY, message);
    updateWholeDisplay(surface);
}

bool LevelEditor::saveAs(const char* name, SDL_Surface* surface) {
    int error = 0;
    if (map->saveLevel(name, &error)) {
        if (error != 0)
            std::fprintf(stderr, "EDT : saved the level to %s, but a crash may still undo it: %s\n",
                         name, std::strerror(error));
        return true;
    }
    const char* why = error != 0 ? std::strerror(error) : "it could not be written";
    std::fprintf(stderr, "EDT : the level was not saved to %s: %s\n", name, why);
    // A fixed label: the texts of the language file have no words for it.
    showNotice(surface, text("[LENOTSAVED]"));
    return false;
}

bool LevelEditor::runCommand(int widget, SDL_Surface* surface) {
    if (widget == widgetExit) return exitCommand(surface);
    if (widget == widgetNew) {
        map->reset();
        redrawAll(surface);
    } else if (widget == widgetLoad) {
        loadCommand(surface);
    } else if (widget == widgetSave) {
        saveCommand(surface);
    } else if (isToolWidget(widget)) {
        tool = widget - widgetFirstTool;
        drawToolbar(surface);
        updateWholeDisplay(surface);
    } else if (isTileWidget(widget)) {
        tileKind = widget - widgetFirstTile;
        drawToolbar(surface);
        updateWholeDisplay(surface);
    } else if (widget == widgetTheme) {
        themeCommand(surface);
    } else if (widget == widgetUndo) {
        restoreUndo();
        redrawAll(surface);
    }
    return false;
}

void LevelEditor::redrawAll(SDL_Surface* surface) {
    draw(surface);
    updateWholeDisplay(surface);
}

bool LevelEditor::exitCommand(SDL_Surface* surface) {
    if (saved) return true;
    char name[fileDialogResultSize] = "";
    if (!runSaveFileDialog(surface, dialogX, dialogY, dialogW, dialogH, style, mediumFont,
                           text("[LESAVEASK]"), text("[LESAVEAY]"), text("[LESAVEAN]"), name,
                           levelExtension, false))
        return true;  // the player chose not to save
    if (saveAs(name, surface)) return true;
    // The player asked for the level to be kept and it could not be: stay, so nothing is lost.
    // The dialog took the button's release.
    buttonDown = false;
    return false;
}

void LevelEditor::loadCommand(SDL_Surface* surface) {
    char name[fileDialogResultSize] = "";
    if (runOpenFileDialog(surface, dialogX, dialogY, dialogW, dialogH, style, mediumFont,
                          text("[LELOAD]"), text("[LOAD]"), text("[CANCEL]"), name,
                          levelExtension)) {
        if (!map->loadLevel(name))
            std::fprintf(stderr, "EDT : the level %s cannot be read\n", name);
        redrawAll(surface);
    }
    buttonDown = false;
}

void LevelEditor::saveCommand(SDL_Surface* surface) {
    char name[fileDialogResultSize] = "";
    if (runSaveFileDialog(surface, dialogX, dialogY, dialogW, dialogH, style, mediumFont,
                          text("[LESAVE]"), text("[SAVE]"), text("[CANCEL]"), name,
                          levelExtension)) {
        // Only a level that reached the disk counts as saved.
        if (saveAs(name, surface)) saved = true;
    }
    buttonDown = false;
}

void LevelEditor::themeCommand(SDL_Surface* surface) {
    char name[fileDialogResultSize] = "";
    if (runOpenFileDialog(surface, dialogX, dialogY, dialogW, dialogH, style, mediumFont,
                          text("[LELT]"), text("[LOAD]"), text("[CANCEL]"), name,
                          themeExtension)) {
        bool loaded = loadTheme(name, surface != nullptr ? surface->format : nullptr);
        redrawAll(surface);
        if (!loaded) showNotice(surface, text("[LETHEMEBAD]"));
    }
    buttonDown = false;
}
