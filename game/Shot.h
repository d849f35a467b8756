// Shot: one shot in flight, its cell, its step and who fired it.
#pragma once

struct Shot {
    int x;
    int y;
    int dx;
    int dy;
    int owner;      // index of the player who fired it
    int direction;  // drawn with theme frame 7 + direction
    bool active;    // false once stopped; dropped in the next movement
};
