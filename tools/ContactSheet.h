// ContactSheet: one picture showing every frame of a bank in a labelled grid.
#pragma once

#include <vector>

#include "tools/SpriteBankWriter.h"

// Lays the frames out left to right, top to bottom, each enlarged by a whole factor of its own
// (up to 4, so 8 x 8 tiles stay visible), on a checkerboard where they are transparent, with the
// frame's index under it and a hot spot other than (0, 0) marked by two ticks beside the frame.
BankFrame makeContactSheet(const std::vector<BankFrame>& frames);
