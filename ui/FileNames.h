// FileNames: the working directory's file names with one extension, as owned copies in a List.
#pragma once

class List;

// Puts a heap-allocated copy (new[]) of every name with the extension into names with pushFront,
// so the list holds them in the reverse of the directory's order; "." and ".." are skipped.
void listFileNames(List* names, const char* extension);
// Frees every name of the list (delete[]) and empties it.
void freeFileNames(List* names);
