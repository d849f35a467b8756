// SoundSettings: the dialog over the options screen that sets the music and effects volumes.
#pragma once

#include <SDL.h>

#include <memory>

#include "sound/SoundVolumes.h"
#include "ui/CUIScreen.h"
#include "ui/CUITextEntry.h"

// The dialog's widgets, in the order the focus goes through them.
enum SoundSettingsWidget {
    soundMusicSlider = 0,
    soundEffectsSlider = 1,
    soundCancel = 2,
    soundSave = 3,
    soundSettingsWidgetCount = 4,
};

// Two sliders, Cancel and Save. The volumes follow the sliders at once, by key, click or drag;
// Cancel (Escape, a joystick's second button) ends it with the volumes it found put back.
class SoundSettings {
public:
    SoundSettings();
    SoundSettings(const SoundSettings&) = delete;
    SoundSettings& operator=(const SoundSettings&) = delete;

    // The box, its texts and widgets, with a display update.
    void draw();
    // One event; true when Cancel or Save ended the dialog (saveChosen tells which).
    bool handleEvent(const SDL_Event& event);
    bool saveChosen() const { return saved; }

    CUIScreen widgets;

private:
    int sliderValue(int row) const;
    void showValues();
    void followSliders();

    std::unique_ptr<CUITextEntry> values[2];  // the numbers beside the sliders; no focus
    SoundVolumes found;                       // the volumes as the dialog found them
    bool saved;
};

// Runs the dialog until Cancel or Save; Save writes "sound.ctl" (a failure is shown in a
// notice). A close request cancels and stays queued for the main loop. The options screen is
// drawn again afterwards.
void runSoundSettings();
