// ReceivedFiles: the joiner's private directory for the level and the banks a host sends.
#pragma once

#include <string>
#include <vector>

#include "net/NetMessage.h"

// The files of one joined match, each under a name of this game's own choosing ("theme.spr",
// "snake0.spr", ..., "level.arn"): the names the host gives its banks are only shown and
// recorded, so no bank can take another's place or the level's, whatever it is called. The
// directory, readable by this user alone, is named after the process
// ("tavrin-net-PID-XXXXXX"), so that one left by a killed joiner can be told from a live one's.
class ReceivedFiles {
public:
    // Makes the directory under base; ok() tells whether it could.
    explicit ReceivedFiles(const std::string& base = "/tmp");
    // Removes the files written and the directory.
    ~ReceivedFiles();
    ReceivedFiles(const ReceivedFiles&) = delete;
    ReceivedFiles& operator=(const ReceivedFiles&) = delete;

    // Writes the level, the theme and every snake bank of the match start. False when any of
    // them could not be written (its path is then ""); what could be written stays usable.
    bool receive(const NetMessage::MatchStart& start);

    bool ok() const { return !path_.empty(); }
    const std::string& directory() const { return path_; }
    const std::string& levelPath() const { return level_; }
    const std::string& themePath() const { return theme_; }
    // The file of the match start's bank k; "" when it could not be written or k is no bank.
    std::string bankPath(size_t k) const { return k < banks_.size() ? banks_[k] : ""; }

private:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes);
    std::string writeLevel(const int8_t cells[netLevelCells]);

    std::string path_;                // the directory, "" when it could not be made
    std::vector<std::string> files_;  // what the destructor removes, all inside path_
    std::string level_;
    std::string theme_;
    std::vector<std::string> banks_;  // in the match start's order
};

// Removes, under base, the received-files directories of this user's processes that are gone:
// only directories (not links) named "tavrin-net-PID-XXXXXX", owned by this user, whose PID no
// process has, and only the plain files in them. How many it removed.
int removeStaleReceivedFiles(const std::string& base = "/tmp");
