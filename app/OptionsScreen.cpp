// OptionsScreen: moving the game options between gameOptions and the sliders, and the value labels.
#include "app/OptionsScreen.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/Screens.h"
#include "app/Settings.h"
#include "ui/CUIScreen.h"
#include "ui/CUISlider.h"
#include "ui/CUITextEntry.h"

namespace {

CUISlider* slider(int k) {
    return static_cast<CUISlider*>(optionsScreen->widgetAt(optionsFirstSlider + k));
}

// The label text of option k: the speed in frames per second, the two change times in the
// units the player thinks in (five per step), the rest as they are.
void formatLabel(int k, char* out, size_t size) {
    const int32_t value = optionField(gameOptions, k);
    if (gameOptionInfo[k].field == &GameOptions::gameSpeed)
        std::snprintf(out, size, "%d fps", static_cast<int>(value));
    else if (gameOptionInfo[k].field == &GameOptions::mealChangeTime ||
             gameOptionInfo[k].field == &GameOptions::bonusChangeTime)
        std::snprintf(out, size, "%lld", static_cast<long long>(value) * 5);
    else
        std::snprintf(out, size, "%d", static_cast<int>(value));
}

}  // namespace

void loadOptionSpinners() {
    for (int k = 0; k < gameOptionCount; ++k) {
        CUISlider* s = slider(k);
        const int32_t value = optionField(gameOptions, k);
        if (value >= s->min && value <= s->max) s->value = value;
    }
}

void readOptionSpinners() {
    for (int k = 0; k < gameOptionCount; ++k) optionField(gameOptions, k) = slider(k)->value;
}

void refreshOptionLabels() {
    for (int k = 0; k < gameOptionCount; ++k) {
        char label[32];
        formatLabel(k, label, sizeof label);
        optionsScreen->widgetAt(optionsFirstLabel + k)
            ->handleEvent(UI_MSG_SET_TEXT, textParam(label), 0, screen);
    }
}
