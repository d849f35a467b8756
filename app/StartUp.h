// StartUp: the start-up sequence, the main event loop and the ordered shutdown of the program.
#pragma once

// Each step exits the process with its status when SDL or the display cannot be started.
void startSdl();
void setVideoMode();
void loadMenuBanks();
void buildUiStyle();
void runLoadingSteps();
void showMainMenu();
void runMainLoop();
void shutDown();
