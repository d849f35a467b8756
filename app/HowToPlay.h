// HowToPlay: the short text of the rules and the keys, shown over the game-setup screen.
#pragma once

#include <string>
#include <vector>

// Its lines, with the current option values and both key sets' keys.
std::vector<std::string> howToPlayLines();
// Shows the text until a fresh key press or click; the caller redraws the screen below.
void showHowToPlay();
