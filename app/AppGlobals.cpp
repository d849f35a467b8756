// AppGlobals: the application-wide objects that start-up creates and shutdown releases.
#include "app/AppGlobals.h"

#include "gfx/StringTable.h"

// Gives the globals the values they hold until the command line or start-up sets them. Pointers
// begin null, so code can test whether an object exists yet, and -1 in displayScale means no
// choice was made, because 0 is itself a valid scale.
SDL_Surface* screen = nullptr;
bool fullscreen = false;
bool noAudio = false;
int languageIndex = 0;
const char* replayToWatch = nullptr;
int netHostPort = -1;
bool netPortMapping = true;
bool netLockstep = false;
const char* netJoinTarget = nullptr;
int displayScale = -1;

Vrek_Sprite* backgroundBank = nullptr;
Vrek_Sprite* bigFont = nullptr;
Vrek_Sprite* smallFont = nullptr;
Vrek_Sprite* mediumFont = nullptr;
Vrek_Sprite* controlTypeBank = nullptr;
Vrek_Sprite* controllerBank = nullptr;
List* snakeBanks = nullptr;
std::vector<std::string> snakeBankFiles;
UiStyle* uiStyle = nullptr;
int joystickCount = 0;
SDL_Joystick* joysticks[2] = {nullptr, nullptr};
bool running = true;
StringTable strings;
