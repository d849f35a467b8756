// LiveTickInput: the local players' commands go to the match as they are, and to the recorder.
#include "game/LiveTickInput.h"

#include "game/TickRecorder.h"

LiveTickInput::LiveTickInput(TickRecorder* recorder) : recorder_(recorder) {}

TickInputResult LiveTickInput::commandsForTick(int tick, const TickCommands& local,
                                               TickCommands* out) {
    *out = local;
    if (recorder_) recorder_->recordTick(tick, local);
    return tickReady;
}

void LiveTickInput::matchEnded(int ticks, int winner) {
    if (recorder_) recorder_->recordEnd(ticks, winner);
}
