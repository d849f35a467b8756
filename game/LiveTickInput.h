// LiveTickInput: the input of a match played at this screen, which queues the local commands.
#pragma once

#include "game/TickInput.h"

class TickRecorder;

class LiveTickInput : public TickInput {
public:
    // recorder (borrowed, may be null) receives every tick's commands and the end.
    explicit LiveTickInput(TickRecorder* recorder = nullptr);

    TickInputResult commandsForTick(int tick, const TickCommands& local,
                                    TickCommands* out) override;
    void matchEnded(int ticks, int winner) override;

private:
    TickRecorder* recorder_;  // borrowed
};
