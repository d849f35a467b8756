// LevelEditor: the level editor, its drawing tools with previews and undo, tool bar and file commands.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "game/LevelMap.h"

class CUIScreen;
class StringTable;
class Vrek_Sprite;
struct UiStyle;

// Tools, in the order of their tool bar buttons.
constexpr int toolPoint = 0;
constexpr int toolLine = 1;
constexpr int toolRect = 2;
constexpr int toolFill = 3;

// Tile kinds, in the order of their tool bar pictures: kind 0 erases, kinds 1 to 4 write the
// wall codes 10 to 13.
constexpr int tileErase = 0;
constexpr int tileKindCount = 5;

// The tool bar widgets by index.
enum EditorWidget {
    widgetExit = 0,
    widgetNew = 1,
    widgetLoad = 2,
    widgetSave = 3,
    widgetFirstTool = 4,  // 4 to 7: point, line, rectangle, fill
    widgetFirstTile = 8,  // 8 to 12: the tile kinds 0 to 4
    widgetTheme = 13,
    widgetUndo = 14,
    editorWidgetCount = 15,
};

class LevelEditor {
public:
    // The initial state: a reset map with top 32, no banks, point tool, tile kind 1, not saved.
    // The creator then sets style and calls setUp.
    LevelEditor();
    ~LevelEditor();
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    // Loads the theme (null: none) and "lvledit.spr" in the display's format and builds the tool
    // bar. Draws nothing. A theme that is missing or lacks one of the frames 0 to 4 is replaced by
    // the plain built-in theme, so the arena and the tile pictures always have their frames.
    void setUp(const char* themeFileName, Vrek_Sprite* smallFont, Vrek_Sprite* mediumFont,
               SDL_Surface* display, StringTable* strings);
    // The tool bar, then the whole arena; no display update.
    void draw(SDL_Surface* surface);
    // Background, selection frames of the tool and tile kind, every widget; erases the help line.
    void drawToolbar(SDL_Surface* surface);
    // Clears the help line and names the widget of the tool bar's latest hit test.
    void showHelp(SDL_Surface* surface);
    // Mouse presses, motion and releases; other events are ignored. True when the user has left
    // the editor through "[EXIT]".
    bool handleEvent(const SDL_Event& event, SDL_Surface* surface);

    // Cell operations: they change map cells only, and only cells of the interior (columns 1 to
    // 78, rows 1 to 54); a tile kind outside 0 to 4 writes nothing. The caller redraws.
    void paintCell(int x, int y, int kind);
    void paintLine(int x1, int y1, int x2, int y2, int kind);
    void paintRect(int x1, int y1, int x2, int y2, int kind);
    void floodFill(int x, int y, int kind);
    void saveUndo();
    // Puts the undo copy back and keeps it; before the first stroke there is none and the map
    // stays as it is.
    void restoreUndo();

    // Previews, in screen pixels of points in the editing area, drawn straight onto the surface.
    void showCursor(SDL_Surface* surface, int px, int py);
    void hideCursor(SDL_Surface* surface, int px, int py);
    void showLinePreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY);
    void hideLinePreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY);
    void showRectPreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY);
    void hideRectPreview(SDL_Surface* surface, int fromX, int fromY, int toX, int toY);

    // The pixel test of the editing area: 8 <= px < 632 and 40 <= py < 472, the cells 1..78 x 1..54.
    static bool inEditArea(int px, int py);
    // The code a tile kind writes: -1 for kind 0, kind + 9 for kinds 1 to 4.
    static int32_t kindCode(int kind);
    bool hasUndo() const { return undoValid; }

    UiStyle* style;            // borrowed: set by the creator
    StringTable* strings;      // borrowed
    LevelMap* map;             // owned; top 32, theme = themeBank
    Vrek_Sprite* themeBank;    // owned: the arena and the tile pictures are drawn with it
    Vrek_Sprite* toolBank;     // owned: "lvledit.spr", the tool icons
    Vrek_Sprite* smallFont;    // borrowed: tool bar captions and help text
    Vrek_Sprite* mediumFont;   // borrowed: the file dialogs
    CUIScreen* toolbar;        // owned, with its 15 widgets; used for hit tests and painting only
    int hoverWidget;           // tool bar widget under the pointer, -1 for none
    int newHoverWidget;        // result of the latest hit test on the tool bar
    bool buttonDown;           // a mouse button is held
    bool saved;                // saved and not touched since
    int lastX, lastY;          // pointer position of the previous mouse event
    int pressX, pressY;        // pointer position of the latest button press
    int tool;                  // toolPoint .. toolFill
    int tileKind;              // 0 .. 4
    int32_t undoCells[arenaCellCount];  // the undo copy, laid out like map->cells
    bool undoValid;            // undoCells holds a copy (a stroke has been made)

private:
    void buildToolbar();
    bool loadTheme(const char* fileName, const SDL_PixelFormat* format);
    const char* text(const char* key) const;
    // Draws a message of the editor's own on the help line (erased by the next showHelp).
    void showNotice(SDL_Surface* surface, const char* message);
    void clearHelpLine(SDL_Surface* surface);
    // Saves under name; on failure the player is told on the help line and on standard error.
    bool saveAs(const char* name, SDL_Surface* surface);

    // The commands of the tool bar; runCommand is true only when "[EXIT]" leaves the editor.
    bool runCommand(int widget, SDL_Surface* surface);
    bool exitCommand(SDL_Surface* surface);
    void loadCommand(SDL_Surface* surface);
    void saveCommand(SDL_Surface* surface);
    void themeCommand(SDL_Surface* surface);
    void redrawAll(SDL_Surface* surface);

    // The stroke handling of the arena.
    bool handlePress(int px, int py, SDL_Surface* surface);
    void handleMotion(int px, int py, SDL_Surface* surface);
    void handleRelease(int px, int py, SDL_Surface* surface);
    void strokePress(int px, int py, SDL_Surface* surface);
    void strokeMotion(int px, int py, SDL_Surface* surface);
    void strokeRelease(int px, int py, SDL_Surface* surface);
    void cancelPreview(SDL_Surface* surface);
    void moveCursor(int px, int py, SDL_Surface* surface);
    void updateHover(int px, int py, SDL_Surface* surface);
};
