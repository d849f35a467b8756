// FallbackTexts: the English text of every key added to "lang.txt" after its first release.
#include "gfx/FallbackTexts.h"

#include <cstring>

namespace {

// Append new keys at the end, in the order they stand in the shipped "lang.txt".
const FallbackText texts[] = {
    {"[LENOTSAVED]", "Level not saved!"},
    {"[LETHEMEBAD]", "Theme not usable!"},
    {"[RPLPAUSED]", "Replay paused - Space goes on"},
    {"[RPLCUT]", "The replay is cut off here"},
    {"[SETNOTSAVED]", "Settings not saved!"},
    {"[NOTHEME]", "No usable theme file (.thm) to play on"},
    {"[NOSNAKE]", "No snake graphics file (.snk) for the players"},
    {"[NETWAITING]", "Waiting for the host to start"},
    {"[NETCONNECTING]", "Connecting to the host..."},
    {"[NETLEAVE]", "Escape leaves"},
    {"[NETCOMPUTER]", "computer"},
    {"[NETPAUSED]", "Paused by"},
    {"[NETPAUSEKEYS]", "Escape goes on - Q quits"},
    {"[NETUNREACH]", "No host answers there"},
    {"[NETVERSION]", "The host has another game version"},
    {"[NETFULL]", "The host has no free remote row"},
    {"[NETRUNNING]", "The host's match has begun"},
    {"[NETREFUSED]", "The host did not let us in"},
    {"[NETHOSTCLOSED]", "The host closed the game"},
    {"[NETHOSTLOST]", "The host does not answer"},
    {"[NETTIMEOUT]", "The other machines went quiet"},
    {"[NETHOSTQUIT]", "The host quit the match"},
    {"[NETMISMATCH]", "The machines no longer agree"},
    {"[NETHOSTNEWER]", "The host's game is newer: update this one"},
    {"[NETHOSTOLDER]", "The host's game is older: the host must update"},
    {"[PLAYERNAME]", "Player"},
    {"[KEYLEFT]", "left"},
    {"[KEYRIGHT]", "right"},
    {"[KEYUP]", "up"},
    {"[KEYDOWN]", "down"},
    {"[KEYRETURN]", "return"},
    {"[KEYSPACE]", "space"},
    {"[KEYTAB]", "tab"},
    {"[KEYBACKSPACE]", "backspace"},
    {"[KEYESCAPE]", "escape"},
    {"[KEYDELETE]", "delete"},
    {"[KEYINSERT]", "insert"},
    {"[KEYHOME]", "home"},
    {"[KEYEND]", "end"},
    {"[KEYPAGEUP]", "page up"},
    {"[KEYPAGEDOWN]", "page down"},
    {"[KEYLSHIFT]", "left shift"},
    {"[KEYRSHIFT]", "right shift"},
    {"[KEYLCTRL]", "left ctrl"},
    {"[KEYRCTRL]", "right ctrl"},
    {"[KEYLALT]", "left alt"},
    {"[KEYRALT]", "right alt"},
    {"[KEYKPENTER]", "enter"},
    {"[KEYUNKNOWN]", "unknown key"},
    {"[ONLINE]", "Online"},
    {"[NETHOST]", "Host"},
    {"[NETJOIN]", "Join"},
    {"[NETPORT]", "Port"},
    {"[NETADDRESS]", "Address"},
    {"[NETLANGAMES]", "Games on this network"},
    {"[NETRECENT]", "Joined before"},
    {"[NETINMATCH]", "playing"},
    {"[NETINLOBBY]", "waiting"},
    {"[NETNOGAMES]", "No game found yet"},
    {"[NETNOANSWER]", "No host answers at"},
    {"[NETBADADDRESS]", "Give HOST or HOST:PORT"},
    {"[NETBADPORT]", "The port must be 1 to 65535"},
    {"[NETNOHOST]", "This port cannot be opened"},
    {"[NETHOSTAT]", "Join at"},
    {"[NETVERSIONOF]", "version"},
    {"[SOUND]", "Sound"},
    {"[MUSICVOL]", "Music volume"},
    {"[EFFECTVOL]", "Effects volume"},
    {"[RPLDAMAGED]", "The replay is damaged here"},
    {"[REPLAYS]", "Replays"},
    {"[RPLBACK]", "Back"},
    {"[RPLWATCH]", "Watch"},
    {"[RPLKEEP]", "Keep"},
    {"[RPLDELETE]", "Delete"},
    {"[RPLNONE]", "No replays yet: play a match"},
    {"[RPLCUTOFF]", "cut"},
    {"[RPLKEPT]", "kept"},
    {"[RPLDELASK]", "Delete this replay?"},
    {"[RPLNOKEEP]", "The replay could not be kept"},
    {"[RPLNODELETE]", "The replay could not be deleted"},
    {"[RPLNOWATCH]", "This replay cannot be watched"},
    {"[RPLLABEL]", "Replay"},
    {"[RPLHINTS]", "Space pause - Right fast - Escape end"},
    {"[NETPARTED]", "This game parted from the host's"},
    {"[NETPAUSEENDS]", "The match goes on in"},
    {"[NETLATE]", "Your keys come late: nobody waits for them"},
    {"[NETTOOLATE]", "Your keys came too late: the computer steers"},
    {"[NETSTOPPED]", "This machine stopped: the host went on"},
    {"[NETNOPAUSE]", "Your pauses of this match are used up"},
};

// The byte size of the whole array divided by that of one row gives the number of rows at compile
// time, so an appended row is counted without a second edit. This works only here, where texts is
// still an array: on the pointer that fallbackTexts returns, sizeof would measure the pointer. The
// cast makes the count an int like the loop index below.
const int textCount = static_cast<int>(sizeof texts / sizeof texts[0]);

}  // namespace

// Compares key with the rows from the top, byte for byte, so brackets and case count: "[SOUND]"
// gives "Sound", while "SOUND" and "[sound]" give null. The result points at a string literal,
// which lasts as long as the program and must not be freed or written to.
const char* fallbackText(const char* key) {
    // strcmp may not be given a null pointer, so a null key is answered here, in the same way as
    // an unknown one.
    if (key == nullptr) return nullptr;
    // The rows need no sorting, which is what lets new keys go at the end. If a key stood in two
    // rows, the upper one would win and the lower one would not be reached.
    for (int i = 0; i < textCount; i++)
        if (std::strcmp(texts[i].key, key) == 0) return texts[i].english;
    return nullptr;
}

// Hands out the table itself, not a copy; the caller reads rows 0 to *count - 1 and frees nothing.
// count must not be null, as it is written without a check.
const FallbackText* fallbackTexts(int* count) {
    *count = textCount;
    // The array turns into a pointer to its first row here and loses its length. No closing row
    // marks the end, so a loop over the rows has to stop by the count.
    return texts;
}
