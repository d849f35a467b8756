// SoundEffects: the six match effects, synthesized.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/Synth.h"

constexpr int effectRate = 22050;

// Effect k is "k.wav": 0 a snake sets off, 1 a meal eaten, 2 a shot gained, 3 a shot fired,
// 4 a snake cut by a shot, 5 a snake dies.
std::vector<Wave> makeSoundEffects();
