// SoundSettings: the dialog over the options screen that sets the music and effects volumes.
#include "app/SoundSettings.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/NoticeBox.h"
#include "app/ScreenStateMachine.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/EventWait.h"
#include "gfx/StringTable.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "sound/sound.h"
#include "ui/CUIButton.h"
#include "ui/CUISlider.h"
#include "ui/UiStyle.h"

namespace {

// Shows a box whose two sliders change the shared soundVolumes while they move, so that the player
// hears the result before choosing. Each event goes to the widgets first; the slider values are
// then copied to the volumes and the numbers, and last comes the check for a button. The file is
// written only after the dialog object is gone.
constexpr int boxX = 100;
constexpr int boxY = 100;
constexpr int boxW = 440;
constexpr int boxH = 240;
constexpr int labelX = boxX + 15;
constexpr int sliderX = boxX + 230;
// The slider runs from x 330 to 430, which leaves 15 pixels before the number at 445.
constexpr int valueX = sliderX + 115;
constexpr int rowY[2] = {boxY + 80, boxY + 125};
const char* const rowKeys[2] = {"[MUSICVOL]", "[EFFECTVOL]"};

int volumeOfRow(int row) { return row == 0 ? soundVolumes.music : soundVolumes.effects; }

}  // namespace

SoundSettings::SoundSettings()
    : widgets(soundSettingsWidgetCount), found(soundVolumes), saved(false) {
    for (int row = 0; row < 2; ++row) {
        CUISlider* slider =
            new CUISlider(sliderX, rowY[row], 100, 16, uiStyle, 0, soundVolumeMaximum);
        // The slider must start at the present volume, or followSliders would take the difference
        // for a move and change the volume at the first event.
        slider->value = volumeOfRow(row);
        widgets.setWidget(soundMusicSlider + row, slider);
        values[row].reset(new CUITextEntry(valueX, rowY[row], 60, 20, uiStyle, mediumFont, "", true));
    }
    widgets.setWidget(soundCancel, new CUIButton(boxX + 10, boxY + boxH - 55, 170, 45, uiStyle,
                                                 bigFont, strings.getText("[CANCEL]"), true));
    widgets.setWidget(soundSave, new CUIButton(boxX + boxW - 180, boxY + boxH - 55, 170, 45,
                                               uiStyle, bigFont, strings.getText("[SAVE]"), true));
    widgets.backWidget = soundCancel;
}

void SoundSettings::draw() {
    SDL_Rect box = {boxX, boxY, boxW, boxH};
    uiStyle->paintBackground(screen, box);
    drawGradientFrame(screen, boxX, boxY, boxW, boxH, uiStyle->colour1, uiStyle->colour2,
                      uiStyle->colour3);
    drawTextCentred(screen, bigFont, boxX, boxY + 20, boxW, strings.getText("[SOUND]"));
    for (int row = 0; row < 2; ++row) {
        drawText(screen, mediumFont, labelX, rowY[row], strings.getText(rowKeys[row]));
        values[row]->handleEvent(UI_MSG_PAINT, 0, 0, screen);
    }
    showValues();
    widgets.draw(screen);
    presentRect(screen, 0, 0, 0, 0);
}

bool SoundSettings::handleEvent(const SDL_Event& event) {
    widgets.handleEvent(event, screen);
    followSliders();
    const int activated = widgets.activated;
    if (activated != soundSave && activated != soundCancel) return false;
    saved = activated == soundSave;
    if (!saved) {
        // followSliders has already applied each move, so Cancel must both restore the values and
        // apply them again: music found at 60 and dragged to 20 goes back to 60.
        soundVolumes = found;
        applySoundVolumes();
    }
    return true;
}

int SoundSettings::sliderValue(int row) const {
    return static_cast<CUISlider*>(widgets.widgetAt(soundMusicSlider + row))->value;
}

void SoundSettings::showValues() {
    for (int row = 0; row < 2; ++row) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", volumeOfRow(row));
        values[row]->handleEvent(UI_MSG_SET_TEXT, textParam(text), 0, screen);
    }
}

void SoundSettings::followSliders() {
    // Most events move no slider; leaving here spares them the sound update and the redraw.
    if (sliderValue(0) == soundVolumes.music && sliderValue(1) == soundVolumes.effects) return;
    soundVolumes.music = sliderValue(0);
    soundVolumes.effects = sliderValue(1);
    applySoundVolumes();
    showValues();
    presentRect(screen, 0, 0, 0, 0);
}

void runSoundSettings() {
    bool save = false;
    {
        SoundSettings dialog;
        dialog.draw();
        SDL_Event event;
        while (waitForEvent(&event)) {
            // Sound events are handled here too, because the main loop gets none while this loop
            // runs.
            if (handleSoundEvent(event)) continue;
            if (event.type == SDL_QUIT) {
                // As Cancel; the main loop ends the program.
                SDL_PushEvent(&event);
                // A made-up Escape key press goes the same way as a real Cancel, which restores
                // the volumes.
                SDL_Event back = {};
                back.type = SDL_KEYDOWN;
                back.key.keysym.sym = SDLK_ESCAPE;
                dialog.handleEvent(back);
                break;
            }
            if (!heldKeys.passes(event)) continue;
            if (dialog.handleEvent(event)) {
                save = dialog.saveChosen();
                break;
            }
        }
    }
    int error = 0;
    const bool written = !save || saveSoundVolumes(&error);
    // The box still covers the options screen, so a full redraw is forced. The failure notice
    // comes after it, or the redraw would paint over the notice.
    screenDrawn = false;
    drawCurrentScreen();
    presentRect(screen, 0, 0, 0, 0);
    if (!written) showSaveFailure(soundVolumesFileName, error);
}
