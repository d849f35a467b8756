// KeyLabel: the name of a keyboard key as the controls screen shows it, in the player's language.
#include "ui/KeyLabel.h"

#include <SDL.h>

#include <cstring>

#include "gfx/StringTable.h"

namespace {

struct TranslatedKey {
    SDLKey symbol;
    const char* textKey;  // its entry in lang.txt, whose English text is SDL's name
};

// Letters, digits and signs keep SDL's name, which is the character printed on the key.
const TranslatedKey translatedKeys[] = {
    {SDLK_LEFT, "[KEYLEFT]"},
    {SDLK_RIGHT, "[KEYRIGHT]"},
    {SDLK_UP, "[KEYUP]"},
    {SDLK_DOWN, "[KEYDOWN]"},
    {SDLK_RETURN, "[KEYRETURN]"},
    {SDLK_SPACE, "[KEYSPACE]"},
    {SDLK_TAB, "[KEYTAB]"},
    {SDLK_BACKSPACE, "[KEYBACKSPACE]"},
    {SDLK_ESCAPE, "[KEYESCAPE]"},
    {SDLK_DELETE, "[KEYDELETE]"},
    {SDLK_INSERT, "[KEYINSERT]"},
    {SDLK_HOME, "[KEYHOME]"},
    {SDLK_END, "[KEYEND]"},
    {SDLK_PAGEUP, "[KEYPAGEUP]"},
    {SDLK_PAGEDOWN, "[KEYPAGEDOWN]"},
    {SDLK_LSHIFT, "[KEYLSHIFT]"},
    {SDLK_RSHIFT, "[KEYRSHIFT]"},
    {SDLK_LCTRL, "[KEYLCTRL]"},
    {SDLK_RCTRL, "[KEYRCTRL]"},
    {SDLK_LALT, "[KEYLALT]"},
    {SDLK_RALT, "[KEYRALT]"},
    {SDLK_KP_ENTER, "[KEYKPENTER]"},
};

}  // namespace

const char* keyLabel(const StringTable* strings, int32_t symbol) {
    // A damaged "control.ctl" can hold any number; SDL knows names only for its own key range.
    if (symbol < 0 || symbol >= SDLK_LAST) symbol = SDLK_UNKNOWN;
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(symbol));
    if (!strings || !strings->hasLanguage()) return name;
    for (const TranslatedKey& key : translatedKeys)
        if (key.symbol == symbol) return strings->getText(key.textKey);
    // Every number SDL has no name for gets the same one.
    if (std::strcmp(name, SDL_GetKeyName(SDLK_UNKNOWN)) == 0)
        return strings->getText("[KEYUNKNOWN]");
    return name;
}
