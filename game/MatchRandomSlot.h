// MatchRandomSlot: one match's own copy of the process's match generator.
#pragma once

#include "game/MatchRandom.h"

// The match generator is the process's: where several matches live in one process (tests,
// benchmarks playing several machines), each keeps its own state here, puts it back before it
// is stepped and takes it again after.
class MatchRandomSlot {
public:
    void enter() const { restoreMatchRandom(saved_); }
    void leave() { saved_ = matchRandomState(); }

private:
    MatchRandomState saved_{};
};
