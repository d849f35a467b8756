// SetupScreen: the player slots of the game-setup screen and its level and theme previews.
#pragma once

#include <SDL.h>

class CUIArea;
class CUICheckBox;
class CUIFileSpinner;
class CUIImageCycler;
class CUISkinSpinner;
class CUITextEntry;

constexpr int setupSlotCount = 8;
constexpr int setupSlotWidgets = 5;  // widgets 5i to 5i + 4 belong to slot i

// The choices of a slot's device selector.
enum SlotDevice {
    deviceKeySet1 = 0,
    deviceKeySet2 = 1,
    deviceComputer = 2,
    deviceJoystick1 = 3,
    deviceJoystick2 = 4,
};

// The steering selector's choice that means relative steering; any other is absolute.
constexpr int steeringRelative = 1;

// The widgets of slot i (0 to 7) of the game-setup screen.
CUICheckBox* slotCheckBox(int i);
CUITextEntry* slotName(int i);
CUIImageCycler* slotSteering(int i);
CUIImageCycler* slotDevice(int i);
CUISkinSpinner* slotSnake(int i);

CUIFileSpinner* levelSpinner();
CUIFileSpinner* themeSpinner();
// The current full file names of the two spinners, or null when they list nothing.
const char* currentLevelName();
const char* currentThemeName();

// The level as a grid of dots two pixels apart inside the area; no display update.
void drawLevelPreview(CUIArea* area, const char* name, SDL_Surface* surface);
// The theme as a miniature walled arena inside the area; no display update.
void drawThemePreview(CUIArea* area, const char* name, SDL_Surface* surface);
// Both previews for the spinners' current names.
void drawSetupPreviews();
