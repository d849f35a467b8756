// ControlsScreen: the key buttons of the two key sets and the capture of a new key.
#pragma once

#include <cstdint>

// The key-set field that key button b (3 to 16) shows and sets, or null for any other index.
int32_t* keyFieldOfButton(int button);
// Gives every key button the SDL name of its key; nothing is drawn.
void refreshKeyLabels();
// Shows "Press a key", waits for the next key press, stores it into the field of button b and
// redraws the whole controls screen. Every other event meanwhile is dropped (sound notices are
// still served). A failing wait changes no key.
void captureKey(int button);
