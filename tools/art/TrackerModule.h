// TrackerModule: a song of patterns and sampled instruments, written as a ProTracker MOD or as a
// FastTracker XM.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/art/Synth.h"

// Every instrument wave is sampled at this rate; its base note sounds when it plays at that rate.
constexpr int moduleSampleRate = 16726;

struct ModuleInstrument {
    std::string name;
    Wave wave;
    int baseNote = 60;   // MIDI note of the wave as sampled
    int loopStart = 0;   // in samples
    int loopLength = 0;  // 0: played once
    int volume = 64;     // 0..64
    // XM only: a volume envelope of (tick, level 0..64) points held at sustainPoint until the
    // note is released, then faded out at fadeout per tick.
    std::vector<std::pair<int, int>> envelope;
    int sustainPoint = -1;
    int fadeout = 0;
};

// One cell of a pattern. Notes are MIDI numbers; instrument numbers start at 1.
struct ModuleCell {
    int note = -1;         // -1: no new note
    bool release = false;  // key off (XM) / silence (MOD)
    int instrument = 0;
    int volume = -1;  // -1: the instrument's own
    int effect = 0;   // ProTracker effect number, the same in both formats
    int param = 0;
};

struct ModulePattern {
    int rows = 64;
    std::vector<ModuleCell> cells;  // rows x channels, row by row
};

struct TrackerSong {
    std::string name;
    int channels = 4;
    int speed = 6;  // ticks per row
    int bpm = 125;
    std::vector<int> order;
    std::vector<ModulePattern> patterns;
    std::vector<ModuleInstrument> instruments;

    ModulePattern& addPattern();  // an empty 64-row pattern
    ModuleCell& cell(int pattern, int row, int channel);
    double seconds() const;  // play time of the order list
    // Makes the song end in a fade: the last entry of the order list gets a pattern of its own,
    // whose last fadeRows rows lower every channel's volume step by step to silence in its last
    // two rows. The fading rows drop their effects, which a module cannot play beside a volume.
    void fadeOutEnd(int fadeRows);
};

// A 4-channel "M.K." module; notes outside the three ProTracker octaves of their instrument are
// moved by octaves into them. False if the song does not fit the format.
bool writeMod(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error);
// An XM of version 1.04 with linear frequencies and 16-bit samples.
bool writeXm(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error);
// A Scream Tracker 3 module with 16-bit samples. It has no envelopes: a release cuts the note.
// Of the effects only the arpeggio is carried over.
bool writeS3m(const TrackerSong& song, std::vector<uint8_t>* out, std::string* error);
