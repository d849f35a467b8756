// MenuArt: the menu background, the selector icons and the level editor's tool icons.
#pragma once

#include <vector>

#include "tools/SpriteBankWriter.h"

// One 640 x 480 frame: dark snake-skin scales under a soft vignette, quiet enough for text.
std::vector<BankFrame> makeBackground();
// Two 32 x 16 frames: absolute steering (four arrows), relative steering (two turning arrows).
std::vector<BankFrame> makeControlTypeIcons();
// 32 x 16 frames: key set 1, key set 2, computer, then joystick 1 and 2 as joysticks is 1 or 2,
// and last the remote player of online play.
std::vector<BankFrame> makeControllerIcons(int joysticks);
// Four 26 x 26 frames: point, line, rectangle and fill tools.
std::vector<BankFrame> makeEditorIcons();
