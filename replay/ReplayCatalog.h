// ReplayCatalog: the replays of a folder (and of its kept/ subfolder) as the Replays screen lists
// them.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// The subfolder of the replays folder whose files the newest-N pruning never looks at.
constexpr const char* keptReplayFolder = "kept";

// One file of the list. When the header cannot be read, only the path, the time and the reason
// are set; when the records turn out damaged further on, the header's details are set as well.
struct ReplayListing {
    std::string path;       // folder/NAME.rpl or folder/kept/NAME.rpl
    std::string name;       // NAME.rpl
    bool kept = false;      // lies in the kept/ subfolder
    std::time_t when = 0;   // the date and time in the game's own file name, else the file's
    bool readable = false;  // the header was read
    std::string problem;    // why it cannot be read, or where its records are damaged; "" when not
    std::string level;      // the level's file name ("" for a joiner's replay)
    std::vector<std::string> players;
    bool finished = false;  // the end record was reached
    int winner = -1;        // the player the end record names (-1: quit, or not finished)
    int ticks = 0;          // ticks played (to the end, the cut or the damage)
    int lengthSeconds = 0;  // ticks at the recorded speed
};

class ReplayCatalog {
public:
    // Lists the .rpl files of folder and folder/kept, newest first; false when folder cannot be
    // read at all (then the list is empty).
    bool read(const char* folder);
    const std::vector<ReplayListing>& listings() const { return listings_; }

    // What one file says: header, winner and length, or why it cannot be read.
    static ReplayListing describe(const std::string& folder, const std::string& name, bool kept);

private:
    void readFolder(const std::string& folder, bool kept);
    std::vector<ReplayListing> listings_;
};

// Whether a bare file name is one the game gives its own replays (date-time[-n].rpl).
bool isOwnReplayName(const char* name);
// The order of the game's own replay names: the date and time, then the number of a second
// replay of the same second ("-2"; none counts as 1).
bool isOlderReplayName(const std::string& a, const std::string& b);

// Moves a listed replay into the kept/ subfolder (made when missing); false with *error set when
// it cannot (a file of that name is kept already, the folder cannot be made, the move fails).
bool keepReplay(const ReplayListing& listing, const std::string& folder, std::string* error);
// Removes a listed replay's file; false with *error set when it cannot.
bool deleteReplay(const ReplayListing& listing, std::string* error);
