// NoticeBox: a framed message over the current screen that stays until the player goes on.
#pragma once

// Draws a box over the middle of the display with the title, the detail under it when not null
// (texts too wide are cut at their end with dots) and the "[PRESSKEY]" prompt, and waits for a key
// or mouse button pressed after the box appeared. The box stays on the display: the caller
// redraws its screen. A close request ends the wait and stays queued for the main loop. Keys
// still held when the wait ends are kept from the screens until they are released.
void showNoticeBox(const char* title, const char* detail);

// The notice for a settings file that could not be written: "[SETNOTSAVED]", then the file's name
// and the reason (an errno value); the current screen is drawn again afterwards.
void showSaveFailure(const char* fileName, int error);

// A question in the same box: the title, the detail when not null, and two buttons where the
// prompt stands. True when the first (yesText) is chosen; the second, Escape and a close request
// (which stays queued) answer no. The caller redraws its screen.
bool askQuestionBox(const char* title, const char* detail, const char* yesText,
                    const char* noText);
