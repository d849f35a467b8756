// ButtonLook: the face and bevel behaviour the four push-button kinds share.
#pragma once

#include <SDL.h>

#include "ui/UiMessages.h"

class CUIWidget;

// The start of a button's paint: the edge copies, the translucent face and the normal bevel.
void paintButtonFace(CUIWidget& button, SDL_Surface* surface);
// The bevel changes on press, release and hover. True when the message is one of the four
// (UI_MSG_MOUSE_DOWN, UI_MSG_MOUSE_UP, UI_MSG_HOVER_IN, UI_MSG_HOVER_OUT) and was drawn.
bool buttonBevelEvent(CUIWidget& button, unsigned message, UiParam param1, UiParam param2,
                      SDL_Surface* surface);
