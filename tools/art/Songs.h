// Songs: the game's own music, composed in code for the tracker module writer.
#pragma once

#include "tools/art/TrackerModule.h"

// "Meadow Run": four channels, A minor, 125 beats a minute, for the MOD format.
TrackerSong meadowRun();
// "Night Circuit": eight channels, D minor, 110 beats a minute, for the XM format.
TrackerSong nightCircuit();
// "Glacier Drift": six channels, E minor, 96 beats a minute, for the S3M format.
TrackerSong glacierDrift();
