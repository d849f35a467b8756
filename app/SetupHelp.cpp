// SetupHelp: the game-setup screen's help line, its warnings and the skill button's caption.
#include "app/SetupHelp.h"

#include "app/AppGlobals.h"
#include "app/Screens.h"
#include "app/SetupChoices.h"
#include "app/SetupScreen.h"
#include "gfx/DisplayPresenter.h"
#include "gfx/StringTable.h"
#include "gfx/text.h"
#include "ui/CUIButton.h"
#include "ui/CUICheckBox.h"
#include "ui/CUIImageCycler.h"
#include "ui/CUIScreen.h"
#include "ui/CUIWidget.h"
#include "ui/CUISkinSpinner.h"

namespace {

// Composes one line of text from the conflicts between ticked rows and the help for a single
// widget, and paints it only when the text differs from what was last drawn. The rows are read
// from the widgets afresh each time, so nothing has to be told when a row changes. The skill
// button works apart from this, straight on setupChoices.
std::string shownLine;  // what the help line shows now
bool lineShown = false;

// Whether two ticked rows have the same value.
template <typename Value>
bool twoTickedRowsShare(Value value, bool (*counts)(int row)) {
    // Compares each pair of rows once, as j starts above i. A row takes part only when it is
    // ticked and counts() accepts it.
    for (int i = 0; i < setupSlotCount; ++i)
        for (int j = i + 1; j < setupSlotCount; ++j)
            if (slotCheckBox(i)->ticked && slotCheckBox(j)->ticked && counts(i) && counts(j) &&
                value(i) == value(j))
                return true;
    return false;
}

int deviceOfRow(int row) { return slotDevice(row)->index; }
int snakeOfRow(int row) { return slotSnake(row)->value; }
bool onKeySet(int row) {
    return deviceOfRow(row) == deviceKeySet1 || deviceOfRow(row) == deviceKeySet2;
}
bool onJoystick(int row) {
    return deviceOfRow(row) == deviceJoystick1 || deviceOfRow(row) == deviceJoystick2;
}
bool anyRow(int) { return true; }

}  // namespace

const char* setupHelpKey(int index) {
    if (index >= 0 && index < setupSlotCount * setupSlotWidgets) {
        static const char* const rowKeys[setupSlotWidgets] = {"[HLPTICK]", "[HLPNAME]",
                                                              "[HLPSTEER]", "[HLPDEVICE]",
                                                              "[HLPSNAKE]"};
        // Slot widgets come in groups of five, so the remainder gives the kind: index 13 is widget
        // 3 of slot 2, its device selector. The keys must keep the order of the widgets within a
        // slot.
        return rowKeys[index % setupSlotWidgets];
    }
    switch (index) {
        case setupCancel: return "[HLPCANCEL]";
        case setupPlay: return "[HLPPLAY]";
        case setupControls: return "[HLPCTRLS]";
        case setupOptions: return "[HLPOPTS]";
        case setupLevelSpinner:
        case setupLevelPreview: return "[HLPLEVEL]";
        case setupThemeSpinner:
        case setupThemePreview: return "[HLPTHEME]";
        case setupSkill: return "[HLPSKILL]";
        case setupHowTo: return "[HLPHOWTO]";
        default: return nullptr;
    }
}

std::vector<const char*> setupWarningKeys() {
    std::vector<const char*> keys;
    // The filter leaves out deviceComputer, which several rows may share without a conflict.
    // Ticked rows 0 and 3 both on deviceKeySet1 do give the warning.
    if (twoTickedRowsShare(deviceOfRow, onKeySet)) keys.push_back("[WARNKEYS]");
    if (twoTickedRowsShare(deviceOfRow, onJoystick)) keys.push_back("[WARNJOY]");
    if (twoTickedRowsShare(snakeOfRow, anyRow)) keys.push_back("[WARNSNAKE]");
    return keys;
}

std::string setupHelpLine() {
    std::string line;
    for (const char* key : setupWarningKeys()) line += std::string(strings.getText(key)) + "  ";
    const int under = setupScreen->hover >= 0 ? setupScreen->hover : setupScreen->focus;
    if (const char* key = setupHelpKey(under)) line += strings.getText(key);
    return line;
}

void drawSetupHelp(bool force) {
    const std::string line = setupHelpLine();
    // The comparison knows only the text, not the pixels, so force is needed once something else
    // has painted over the line. lineShown makes the first call draw even when the line is empty.
    if (!force && lineShown && line == shownLine) return;
    shownLine = line;
    lineShown = true;
    restoreBackground(0, setupHelpY, 640, setupHelpHeight);
    const std::string fitted = fitText(smallFont, line.c_str(), 630);
    drawTextCentred(screen, smallFont, 0, setupHelpY + 1, 640, fitted.c_str());
    presentRect(screen, 0, setupHelpY, 640, setupHelpHeight);
}

void refreshSkillButton() {
    // Indexed by the skill's value, so the order must match skillNames in SetupChoices.cpp.
    static const char* const keys[] = {"[SKILLEASY]", "[SKILLNORMAL]"};
    static_cast<CUIButton*>(setupScreen->widgetAt(setupSkill))
        ->setText(strings.getText(keys[setupChoices.skill]));
}

void cycleComputerSkill() {
    setupChoices.skill = setupChoices.skill == skillLastValue
                             ? skillEasy
                             : static_cast<ComputerSkill>(setupChoices.skill + 1);
    refreshSkillButton();
}
