// AtomicFile: the one safe way the game writes a file whole (settings and levels alike).
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the bytes to a temporary file in fileName's directory, flushes it to the disk, renames
// it over fileName and flushes the directory, so a crash or a full disk never leaves a damaged
// or half-written file. The new file keeps the permissions of the regular file it replaces (a new
// one gets 0666 less the umask). A fileName that is a symbolic link is replaced by the new file;
// what the link pointed at stays untouched. Temporaries left behind by a save that was killed
// are removed first.
//
// The temporary is named "." + the file's name + ".tavrin-tmp." + six random characters: hidden,
// never ending in a game extension, and created exclusively, so it can neither overwrite nor be
// mistaken for a player's file. While a save runs it holds a lock on its temporary; only unlocked
// temporaries are taken for leftovers.
//
// False when fileName keeps its old contents: the temporary is removed and *error (when not null)
// holds the errno value of the step that failed. True once the new file has replaced it; *error
// is then 0, or the errno value of the last step when the replacement could not be made durable
// (the directory could not be flushed, say in a directory the player may write but not read, or
// the file system reported a late error): the new contents are in place, but a crash soon after
// may still bring back the old ones.
bool writeFileAtomically(const char* fileName, const uint8_t* bytes, size_t size,
                         int* error = nullptr);

// writeFileAtomically for a settings file: a failure also prints the one line on standard error
// that every settings file gives ("the settings stay as they are for this run").
bool writeSettingsFile(const char* fileName, const uint8_t* bytes, size_t size,
                       int* error = nullptr);
