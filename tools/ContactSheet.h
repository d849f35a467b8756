// ContactSheet: one picture showing every frame of a bank in a labelled grid.
#pragma once

#include <vector>

#include "tools/SpriteBankWriter.h"

// Lays the frames out left to right, top to bottom, each enlarged by the same whole factor (small
// frames more, so 8 x 8 tiles stay visible), on a checkerboard where they are transparent, with
// the frame's index under it and its hot spot marked by two ticks on the cell's edges.
BankFrame makeContactSheet(const std::vector<BankFrame>& frames);
