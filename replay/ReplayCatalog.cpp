// ReplayCatalog: each replay file's header, winner and length, newest first; keeping and deleting.
#include "replay/ReplayCatalog.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/MatchLoop.h"
#include "gfx/FileSearch.h"
#include "replay/ReplayReader.h"

namespace {

// The names the game gives its replays: date, time, maybe a number, the extension.
const char* const ownReplayPattern =
    "[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9]*.rpl";
constexpr size_t stampLength = 15;  // YYYYMMDD-HHMMSS

// Does no checking: the caller must know that all count characters are digits.
int digits(const char* text, int count) {
    int value = 0;
    for (int k = 0; k < count; ++k) value = value * 10 + (text[k] - '0');
    return value;
}

// The local time a game-made name carries, or the file's modification time for any other.
std::time_t listingTime(const std::string& path, const std::string& name) {
    // The pattern guarantees digits at offsets 0 to 7 and 9 to 14, which the fixed offsets below
    // depend on.
    if (isOwnReplayName(name.c_str())) {
        std::tm local = {};
        local.tm_year = digits(name.c_str(), 4) - 1900;
        local.tm_mon = digits(name.c_str() + 4, 2) - 1;
        local.tm_mday = digits(name.c_str() + 6, 2);
        local.tm_hour = digits(name.c_str() + 9, 2);
        local.tm_min = digits(name.c_str() + 11, 2);
        local.tm_sec = digits(name.c_str() + 13, 2);
        // A negative value makes mktime work out whether daylight saving time applied at that
        // moment.
        local.tm_isdst = -1;
        const std::time_t when = std::mktime(&local);
        if (when != static_cast<std::time_t>(-1)) return when;
    }
    struct stat info;
    // A file whose time cannot be read gets 0 and so sorts among the oldest.
    return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// The reader's message without the file name it starts with: the list names the file itself.
std::string reasonOf(const std::string& error, const std::string& path) {
    const std::string prefix = path + ": ";
    return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

bool isNewer(const ReplayListing& a, const ReplayListing& b) {
    if (a.when != b.when) return a.when > b.when;
    // Plain text order fails for replays of the same second: "-10" would sort below "-2", and a
    // name without a number above both, since '.' follows '-'.
    if (isOwnReplayName(a.name.c_str()) && isOwnReplayName(b.name.c_str()) && a.name != b.name)
        return isOlderReplayName(b.name, a.name);
    return a.name > b.name;
}

}  // namespace

bool isOwnReplayName(const char* name) { return fnmatch(ownReplayPattern, name, 0) == 0; }

bool isOlderReplayName(const std::string& a, const std::string& b) {
    // The stamp is fixed-width with the largest unit first, so comparing it as text compares the
    // times.
    const int c = a.compare(0, stampLength, b, 0, stampLength);
    if (c != 0) return c < 0;
    const auto number = [](const std::string& name) {
        // atoi stops at the dot, so "-2.rpl" gives 2.
        return name.size() > stampLength && name[stampLength] == '-'
                   ? std::atoi(name.c_str() + stampLength + 1)
                   : 1;
    };
    return number(a) < number(b);
}

// Opens the file and walks its records once. A failed open returns early with readable still
// false, while damage found later keeps the header details and the ticks read so far. A file that
// is merely cut ends up neither finished nor with a problem.
ReplayListing ReplayCatalog::describe(const std::string& folder, const std::string& name,
                                      bool kept) {
    ReplayListing listing;
    listing.path = folder + "/" + (kept ? std::string(keptReplayFolder) + "/" : "") + name;
    listing.name = name;
    listing.kept = kept;
    listing.when = listingTime(listing.path, name);
    ReplayReader reader;
    if (!reader.open(listing.path.c_str())) {
        listing.problem = reasonOf(reader.error(), listing.path);
        return listing;
    }
    const ReplayHeader& header = reader.header();
    listing.readable = true;
    listing.level = header.levelName;
    for (const ReplayPlayer& p : header.players) listing.players.push_back(p.name);
    // The header holds neither the winner nor the length: the records are walked (not played)
    // to the end record, which names both.
    TickCommands commands;
    ReplayTickResult read;
    // The body is empty because only the reader's tick count and the result that ends the loop
    // matter; the commands are discarded.
    while ((read = reader.nextTick(&commands)) == replayTickRead) {
    }
    listing.ticks = reader.ticksRead();
    listing.finished = read == replayFinished;
    if (listing.finished) listing.winner = reader.endWinner();
    if (read == replayDamaged) listing.problem = reasonOf(reader.error(), listing.path);
    // Widened before multiplying so that a long replay cannot overflow int. At a delay of 70 ms,
    // 5000 ticks make 350000 ms, listed as 350 seconds.
    const long long ms = static_cast<long long>(listing.ticks) * tickDelay(header.options[0]);
    listing.lengthSeconds = static_cast<int>(ms / 1000);
    return listing;
}

void ReplayCatalog::readFolder(const std::string& folder, bool kept) {
    const std::string where = kept ? folder + "/" + keptReplayFolder : folder;
    // Names are gathered first, so the search is closed before any replay is opened.
    std::vector<std::string> names;
    FileSearchRecord record;
    const FileSearchHandle search = findFirstFileIn(where.c_str(), "*.rpl", &record);
    if (search != -1) {
        // The first search call has already filled record, so its name is taken before asking for
        // the next.
        do names.push_back(record.name);
        while (findNextFile(search, &record));
    }
    closeFileSearch(search);
    for (const std::string& name : names) listings_.push_back(describe(folder, name, kept));
}

bool ReplayCatalog::read(const char* folder) {
    // Cleared before the folder check, so a failed read leaves no listings from an earlier folder.
    listings_.clear();
    struct stat info;
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    readFolder(folder, false);
    readFolder(folder, true);
    // Sorted after both passes, so kept and other replays are mixed by time.
    std::sort(listings_.begin(), listings_.end(), isNewer);
    return true;
}

bool keepReplay(const ReplayListing& listing, const std::string& folder, std::string* error) {
    if (listing.kept) return true;
    const std::string keptFolder = folder + "/" + keptReplayFolder;
    // An existing folder is the normal case after the first kept replay, so EEXIST is no error.
    if (mkdir(keptFolder.c_str(), 0777) != 0 && errno != EEXIST) {
        *error = keptFolder + ": " + std::strerror(errno);
        return false;
    }
    const std::string target = keptFolder + "/" + listing.name;
    struct stat info;
    // POSIX rename silently replaces an existing file, so a taken name has to be refused
    // beforehand.
    if (stat(target.c_str(), &info) == 0) {
        *error = target + ": a kept replay has this name already";
        return false;
    }
    // The listing is const and still holds the old path after the move; the catalog must be read
    // again to show the new place.
    if (std::rename(listing.path.c_str(), target.c_str()) != 0) {
        *error = listing.path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Only the file goes; a catalog already read keeps its entry until the next read.
bool deleteReplay(const ReplayListing& listing, std::string* error) {
    if (std::remove(listing.path.c_str()) == 0) return true;
    *error = listing.path + ": " + std::strerror(errno);
    return false;
}
