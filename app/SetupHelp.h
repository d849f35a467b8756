// SetupHelp: the game-setup screen's help line, its warnings and the skill button's caption.
#pragma once

#include <string>
#include <vector>

constexpr int setupHelpY = 394;  // the line between the last row of slots and the buttons
constexpr int setupHelpHeight = 14;

// The "lang.txt" key of the help for setup widget `index`, or null for none.
const char* setupHelpKey(int index);
// The "lang.txt" keys of what the ticked rows share: one key set, one joystick, one snake.
std::vector<const char*> setupWarningKeys();
// The line for the widget under the pointer (or, with none, the one with the focus): the warnings
// first, then the help.
std::string setupHelpLine();
// Draws the line when it changed since it was last drawn (or always with `force`) and shows it.
void drawSetupHelp(bool force);
// The skill button shows the skill setupChoices holds.
void refreshSkillButton();
// The skill button's action: the next skill, in the caption (the caller redraws).
void cycleComputerSkill();
