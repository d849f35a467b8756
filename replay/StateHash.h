// StateHash: one number for everything in a match that the rules read or write.
#pragma once

#include <cstdint>

class MatchState;

// FNV-1a 64 over, in this order: the options, the random generator, the map cells, the
// relocation timers and items, every player (score, ammo, computer flag, command queue, snake),
// the shots in flight and the remains. Pictures, sounds, names and slots are left out: they
// never change the course of a match. docs/REPLAY.md lists the fields.
uint64_t matchStateHash(const MatchState& match);
