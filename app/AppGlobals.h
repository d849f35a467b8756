// AppGlobals: the application-wide objects that start-up creates and shutdown releases.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

class Vrek_Sprite;
class List;
class StringTable;
struct UiStyle;

extern SDL_Surface* screen;  // borrowed from SDL: the 640 x 480 display surface
extern bool fullscreen;
extern bool noAudio;
extern int languageIndex;
extern const char* replayToWatch;  // borrowed from the command line: -r FILE, or null
extern int netHostPort;            // the UDP port to host online play on, or -1: not hosting
extern bool netLockstep;           // --lockstep: hosted matches are played in lockstep, not ahead
extern bool netPortMapping;        // false with --no-portmap: the router is not asked for the port
extern const char* netJoinTarget;  // borrowed from argv: "HOST[:PORT]" to join, or null
extern int displayScale;  // -1 without -s; 0 fits the desktop; 1 to 4 a fixed scale

extern Vrek_Sprite* backgroundBank;   // owned; frame 0 is the menu background and UI texture
extern Vrek_Sprite* bigFont;          // owned; titles and large buttons
extern Vrek_Sprite* smallFont;        // owned; version line, editor texts, score panel
extern Vrek_Sprite* mediumFont;       // owned; captions, labels, small buttons
extern Vrek_Sprite* controlTypeBank;  // owned; steering selector images
extern Vrek_Sprite* controllerBank;   // owned; device selector images
extern List* snakeBanks;              // owned, with the Vrek_Sprite banks it holds
extern std::vector<std::string> snakeBankFiles;  // the file name of each bank of snakeBanks
extern UiStyle* uiStyle;              // owned
extern int joystickCount;
extern SDL_Joystick* joysticks[2];  // owned; null where none was opened
extern bool running;
extern StringTable strings;
