// ControlsScreen: the key buttons of the two key sets and the capture of a new key.
#pragma once

#include <cstdint>

// The key-set field that key button b (3 to 16) shows and sets, or null for any other index.
int32_t* keyFieldOfButton(int button);
// Gives every key button the SDL name of its key; nothing is drawn.
void refreshKeyLabels();
// The other key button whose command the key would also give at the same press (the same
// command of the other set, or a command of the same steering), or -1 when none has it.
int keyHolder(int button, int32_t symbol);
// Shows "Press a key", waits for the next key press, stores it into the field of button b and
// redraws the whole controls screen. Every other event meanwhile is dropped (sound notices are
// still served). A failing wait changes no key, nor does Escape (it cancels: it pauses every
// match), nor a key keyHolder finds: a notice says which action has it.
void captureKey(int button);
