// UiMessages: the message codes every widget's handleEvent understands, and the pointer packing.
#pragma once

#include <cstdint>

// A message parameter. It is pointer-sized because UI_MSG_SET_TEXT carries a text pointer, which
// does not fit in an int on 64-bit systems; every other message only uses its low 32 bits.
typedef intptr_t UiParam;

// The codes are fixed numbers because owners (menus, the editor) send some of them directly.
constexpr unsigned UI_MSG_MOUSE_DOWN = 1;   // param1 position, param2 button state
constexpr unsigned UI_MSG_MOUSE_UP = 2;     // param1 position, param2 button state
constexpr unsigned UI_MSG_MOUSE_MOVE = 12;  // param1 position, param2 buttons held
constexpr unsigned UI_MSG_KEY = 13;         // param1 SDL key symbol
constexpr unsigned UI_MSG_CHAR = 15;        // param1 character code 0-255
constexpr unsigned UI_MSG_PAINT = 16;       // draw everything, taking fresh background copies
constexpr unsigned UI_MSG_FOCUS_IN = 17;    // param1 position or 0, param2 buttons or 0
constexpr unsigned UI_MSG_FOCUS_OUT = 18;   // param1 position or 0, param2 buttons or 0
constexpr unsigned UI_MSG_HOVER_IN = 19;    // param1 position, param2 buttons held (0 if unfocused)
constexpr unsigned UI_MSG_HOVER_OUT = 20;   // param1 position, param2 button state
constexpr unsigned UI_MSG_REDRAW = 100;     // redraw the part that shows the value
constexpr unsigned UI_MSG_SET_TEXT = 101;   // param1 textParam(text): the new text to show

// A pointer position travels in one parameter: x in the low 16 bits, y in the next 16 bits, both
// as the unsigned 16-bit values of the SDL event.
inline UiParam packPosition(int x, int y) {
    return static_cast<UiParam>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                static_cast<uint32_t>(x & 0xFFFF));
}
inline int positionX(UiParam position) { return static_cast<int>(position & 0xFFFF); }
inline int positionY(UiParam position) { return static_cast<int>((position >> 16) & 0xFFFF); }

// The text pointer of UI_MSG_SET_TEXT, packed and unpacked.
inline UiParam textParam(const char* text) { return reinterpret_cast<UiParam>(text); }
inline const char* paramText(UiParam param) { return reinterpret_cast<const char*>(param); }
