// CUIScreen: a fixed array of widgets with keyboard focus, pointer hover and activation by index.
#pragma once

#include <SDL.h>

#include "ui/UiMessages.h"

class CUIWidget;

// Keys the focused widget leaves unused move the focus: Tab and Down to the next widget,
// Shift+Tab and Up to the one before; Left and Right to the nearest widget beside it in its row
// (in a row of its own, like Up and Down). Return activates, Space too unless the widget takes
// it as text, Escape activates the back widget. A joystick's stick and hat stand for the arrow
// keys, its first button for Return, its second for Escape.
class CUIScreen {
public:
    CUIScreen();
    explicit CUIScreen(int count);
    ~CUIScreen();
    CUIScreen(const CUIScreen&) = delete;
    CUIScreen& operator=(const CUIScreen&) = delete;

    // Fills slot index with a widget created with new; the screen owns it from then on (a widget
    // already in the slot is destroyed). An index outside the array deletes the widget.
    void setWidget(int index, CUIWidget* widget);
    // The widget in slot index, or null for an empty slot or an index outside the array.
    CUIWidget* widgetAt(int index) const;

    // Index of the first widget strictly containing the point, or -1; also stored in hitIndex.
    int hitTest(int px, int py);
    // Paints every widget and the focus outline; does not update the display.
    void draw(SDL_Surface* surface);
    // Routes one SDL event; afterwards activated and keyTarget tell the owner what happened.
    void handleEvent(const SDL_Event& event, SDL_Surface* surface);
    // Moves the focus to the widget in slot index (an empty slot or one outside: nowhere).
    void moveFocusTo(int index, SDL_Surface* surface);

    int lastHover;        // widget under the pointer at the last motion event; -1 for none
    int hover;            // widget under the pointer at the current motion event; -1 for none
    int hitIndex;         // result of the last hitTest
    int focus;            // widget with the keyboard focus
    int activated;        // widget the last event activated; -1 for none
    int keyTarget;        // widget that received the last key press; -1 for none
    bool resetFocus;      // the next draw moves the focus to widget 0
    int backWidget;       // what Escape and a joystick's second button activate; -1 for none
    CUIWidget** widgets;  // owned: the array and every widget in it
    int widgetCount;

private:
    // Sends a message to slot index; false for an empty slot or an index outside the array.
    bool send(int index, unsigned message, UiParam param1, UiParam param2, SDL_Surface* surface);
    void handleKeyDown(int symbol, int character, SDL_Surface* surface);
    // A key the focused widget did not use; true when it has been given the character as well.
    bool handleUnusedKey(int symbol, int character, SDL_Surface* surface);
    void activateFocus();
    // Focus out to the focused slot, focus in to slot index, with the pointer's state.
    void giveFocus(int index, SDL_Surface* surface);
    void handleMotion(const SDL_MouseMotionEvent& motion, SDL_Surface* surface);
    void handleButtonDown(const SDL_MouseButtonEvent& button, SDL_Surface* surface);
    void handleButtonUp(const SDL_MouseButtonEvent& button, SDL_Surface* surface);
    // To the next filled slot in index order (step +1) or the one before (-1).
    void moveFocusInOrder(int step, SDL_Surface* surface);
    // To the nearest widget of the focused one's row on its right (step +1) or left (-1).
    void moveFocusInRow(int step, SDL_Surface* surface);
};
