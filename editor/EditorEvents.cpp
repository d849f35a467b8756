// LevelEditor's event handling: the tool bar's hover and commands, and the strokes in the arena.
#include "editor/LevelEditor.h"

#include "ui/CUIScreen.h"
#include "ui/CUIWidget.h"

namespace {

int cellColumn(int px) { return px / cellSize; }
int cellRow(int py) { return (py - arenaTop) / cellSize; }

}  // namespace

bool LevelEditor::handleEvent(const SDL_Event& event, SDL_Surface* surface) {
    // Any mouse button draws; the editor has no keyboard control.
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        return handlePress(event.button.x, event.button.y, surface);
    case SDL_MOUSEMOTION:
        handleMotion(event.motion.x, event.motion.y, surface);
        return false;
    case SDL_MOUSEBUTTONUP:
        handleRelease(event.button.x, event.button.y, surface);
        return false;
    default:
        return false;
    }
}

bool LevelEditor::handlePress(int px, int py, SDL_Surface* surface) {
    buttonDown = true;
    pressX = px;
    pressY = py;
    int hit = toolbar != nullptr ? toolbar->hitTest(px, py) : -1;
    if (hit >= 0 && runCommand(hit, surface)) return true;
    if (inEditArea(px, py)) strokePress(px, py, surface);
    lastX = px;
    lastY = py;
    return false;
}

void LevelEditor::handleMotion(int px, int py, SDL_Surface* surface) {
    updateHover(px, py, surface);
    if (buttonDown && inEditArea(pressX, pressY)) {
        strokeMotion(px, py, surface);
    } else {
        moveCursor(px, py, surface);
    }
    lastX = px;
    lastY = py;
}

void LevelEditor::handleRelease(int px, int py, SDL_Surface* surface) {
    buttonDown = false;
    if (inEditArea(pressX, pressY)) {
        if (inEditArea(px, py)) {
            strokeRelease(px, py, surface);
        } else {
            cancelPreview(surface);
        }
    }
    lastX = px;
    lastY = py;
}

void LevelEditor::updateHover(int px, int py, SDL_Surface* surface) {
    if (toolbar == nullptr) return;
    newHoverWidget = toolbar->hitTest(px, py);
    if (newHoverWidget == hoverWidget) return;
    if (hoverWidget != -1) {
        CUIWidget* widget = toolbar->widgetAt(hoverWidget);
        if (widget != nullptr) widget->handleEvent(UI_MSG_HOVER_OUT, 0, 0, surface);
    }
    if (newHoverWidget != -1) {
        CUIWidget* widget = toolbar->widgetAt(newHoverWidget);
        if (widget != nullptr) widget->handleEvent(UI_MSG_HOVER_IN, 0, 0, surface);
    }
    hoverWidget = newHoverWidget;
    showHelp(surface);
    updateWholeDisplay(surface);
}

void LevelEditor::strokePress(int px, int py, SDL_Surface* surface) {
    saved = false;
    if (tool == toolPoint) {
        // One undo copy for the whole freehand stroke, taken before its first cell.
        saveUndo();
        paintCell(cellColumn(px), cellRow(py), tileKind);
        map->drawCell(cellColumn(px), cellRow(py), surface);
        updateWholeDisplay(surface);
    } else if (tool == toolFill) {
        saveUndo();
        floodFill(cellColumn(px), cellRow(py), tileKind);
        map->drawArena(surface);
        updateWholeDisplay(surface);
    }
}

void LevelEditor::strokeMotion(int px, int py, SDL_Surface* surface) {
    saved = false;
    if (tool == toolPoint) {
        // No interpolation: only the cells the pointer is reported in are painted.
        if (!inEditArea(px, py)) return;
        paintCell(cellColumn(px), cellRow(py), tileKind);
        map->drawCell(cellColumn(px), cellRow(py), surface);
        updateWholeDisplay(surface);
    } else if (tool == toolLine) {
        if (inEditArea(lastX, lastY)) hideLinePreview(surface, pressX, pressY, lastX, lastY);
        if (inEditArea(px, py)) showLinePreview(surface, pressX, pressY, px, py);
        updateWholeDisplay(surface);
    } else if (tool == toolRect) {
        if (inEditArea(lastX, lastY)) hideRectPreview(surface, pressX, pressY, lastX, lastY);
        if (inEditArea(px, py)) showRectPreview(surface, pressX, pressY, px, py);
        updateWholeDisplay(surface);
    }
}

void LevelEditor::strokeRelease(int px, int py, SDL_Surface* surface) {
    saved = false;
    if (tool != toolLine && tool != toolRect) return;
    // Lines and rectangles take their undo copy only now: one released outside the arena
    // changes nothing and must leave the previous copy alone.
    saveUndo();
    if (tool == toolLine) {
        paintLine(cellColumn(pressX), cellRow(pressY), cellColumn(px), cellRow(py), tileKind);
    } else {
        paintRect(cellColumn(pressX), cellRow(pressY), cellColumn(px), cellRow(py), tileKind);
    }
    map->drawArena(surface);
    updateWholeDisplay(surface);
}

void LevelEditor::cancelPreview(SDL_Surface* surface) {
    // Normally the last movement has already taken the preview away; a release reported
    // outside the arena without a movement there first would leave it on the screen.
    if (!inEditArea(lastX, lastY)) return;
    if (tool == toolLine) {
        hideLinePreview(surface, pressX, pressY, lastX, lastY);
    } else if (tool == toolRect) {
        hideRectPreview(surface, pressX, pressY, lastX, lastY);
    } else {
        return;
    }
    updateWholeDisplay(surface);
}

void LevelEditor::moveCursor(int px, int py, SDL_Surface* surface) {
    if (inEditArea(lastX, lastY)) hideCursor(surface, lastX, lastY);
    if (inEditArea(px, py)) showCursor(surface, px, py);
    updateWholeDisplay(surface);
}
