// Vrek_RegionSaver: a copy of one rectangle of a surface that can be put back any number of times.
#pragma once

#include <SDL.h>

class Vrek_RegionSaver {
public:
    Vrek_RegionSaver();
    ~Vrek_RegionSaver();
    Vrek_RegionSaver(const Vrek_RegionSaver&) = delete;
    Vrek_RegionSaver& operator=(const Vrek_RegionSaver&) = delete;

    bool save(SDL_Surface* source, int x, int y, int w, int h);
    bool restore(SDL_Surface* dest);

    SDL_Rect rect;       // where the copy came from and goes back to; clipped by each restore
    SDL_Surface* copy;   // owned; null until the first save
    SDL_Rect savedRect;  // rect as saved, so that a clipped restore can be repeated
};
