// OptionsScreen: moving the game options between gameOptions and the sliders, and the value labels.
#pragma once

// Each slider takes its option's value when it lies within the slider's range.
void loadOptionSpinners();
// Every option takes its slider's value.
void readOptionSpinners();
// Writes each value label from gameOptions; the labels redraw themselves, the display is not
// updated.
void refreshOptionLabels();
