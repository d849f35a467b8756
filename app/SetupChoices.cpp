// SetupChoices: the choices of the game-setup screen that "pname.ctl" cannot hold, and their file.
#include "app/SetupChoices.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/SetupScreen.h"
#include "gfx/List.h"
#include "ui/CUIFileSpinner.h"
#include "ui/CUISkinSpinner.h"

// Turns the setup choices into lines of text and back, and moves them between the shared
// setupChoices and the screen's widgets. At start-up the file is loaded, the screens are built,
// and applySetupChoices then sets the spinners; for saving, takeSetupChoices reads the spinners
// back before either file is written. Levels, themes and snakes are kept by file name, because a
// list position changes meaning when files come or go.
SetupChoices setupChoices;

namespace {

constexpr const char* firstWord = "tavrin-setup";
constexpr const char* skillNames[] = {"easy", "normal"};

// A name the game may open in its own directory: 1 to 64 printable bytes, no path, no space.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    // Where char is signed, a byte above 127 is negative and fails the first test; where it is
    // unsigned, it fails the second. Either way only ASCII passes.
    for (char c : name)
        if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
    return true;
}

// Splits the line at white space, so "snake 3 red.snk" gives slot 3 that bank. A word too many, a
// slot outside 0 to 7, an unknown key or a name that is not plain changes nothing.
void applyLine(const std::string& line, SetupChoices* choices) {
    std::istringstream words(line);
    std::string key, value, extra;
    words >> key >> value;
    if (key == "snake") {
        int slot = -1;
        std::istringstream(value) >> slot;
        std::string name;
        words >> name >> extra;
        if (slot >= 0 && slot < setupChoicesSlots && isPlainName(name) && extra.empty())
            choices->snake[slot] = name;
        return;
    }
    words >> extra;
    if (!extra.empty()) return;
    if (key == "skill") {
        for (int s = skillEasy; s <= skillLastValue; ++s)
            if (value == skillNames[s]) choices->skill = static_cast<ComputerSkill>(s);
    } else if (key == "level" && isPlainName(value)) {
        choices->level = value;
    } else if (key == "theme" && isPlainName(value)) {
        choices->theme = value;
    }
}

}  // namespace

// Names that are not plain, empty ones among them, get no line, since a space inside one would
// read back as two words. The reader then keeps its default for them.
std::string formatSetupChoices(const SetupChoices& choices) {
    std::string text = std::string(firstWord) + " " + std::to_string(setupChoicesVersion) + "\n";
    text += std::string("skill ") + skillNames[choices.skill] + "\n";
    if (isPlainName(choices.level)) text += "level " + choices.level + "\n";
    if (isPlainName(choices.theme)) text += "theme " + choices.theme + "\n";
    for (int i = 0; i < setupChoicesSlots; ++i)
        if (isPlainName(choices.snake[i]))
            text += "snake " + std::to_string(i) + " " + choices.snake[i] + "\n";
    return text;
}

// The size and the heading are checked before the first applyLine, so a false result leaves
// *choices untouched. The heading must begin "tavrin-setup 1"; without a number the version is 0
// and is refused.
bool parseSetupChoices(const std::string& text, SetupChoices* choices, std::string* problem) {
    if (text.size() > setupChoicesMaxBytes) {
        *problem = "larger than " + std::to_string(setupChoicesMaxBytes) + " bytes";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream head(line);
    std::string word;
    int version = 0;
    head >> word >> version;
    if (word != firstWord) {
        *problem = "not a setup file";
        return false;
    }
    if (version != setupChoicesVersion) {
        *problem = "version " + std::to_string(version) + ", this game reads version " +
                   std::to_string(setupChoicesVersion);
        return false;
    }
    while (std::getline(lines, line))
        if (line.size() <= setupChoicesMaxLine) applyLine(line, choices);
    return true;
}

void loadSetupChoices() {
    setupChoices = SetupChoices{};
    // One byte over the limit, so that a file too large shows itself: 4097 bytes fail the size
    // test in parseSetupChoices, while exactly 4096 pass.
    std::vector<uint8_t> bytes(setupChoicesMaxBytes + 1);
    size_t got = 0;
    if (!readFilePrefix(setupChoicesFileName, bytes.data(), bytes.size(), &got)) return;
    SetupChoices read;
    std::string problem;
    if (parseSetupChoices(std::string(bytes.begin(), bytes.begin() + static_cast<long>(got)), &read,
                          &problem))
        setupChoices = read;
    else
        std::fprintf(stderr, "SET : %s: %s; the setup choices start from their defaults\n",
                     setupChoicesFileName, problem.c_str());
}

bool saveSetupChoices(int* error) {
    const std::string text = formatSetupChoices(setupChoices);
    return saveBytes(setupChoicesFileName, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool setupRowsLoaded = false;

namespace {

// Chooses the spinner's entry of that file name; false when it lists none of that name.
bool chooseFile(CUIFileSpinner* spinner, const std::string& name) {
    // k advances with the nodes, so it is the list position that the spinner takes as its value.
    // Without a match the spinner keeps its entry.
    int k = 0;
    for (ListNode* node = spinner->names.head; node; node = node->next, ++k) {
        if (name == static_cast<const char*>(node->data)) {
            spinner->value = k;
            return true;
        }
    }
    return false;
}

int bankIndexOf(const std::string& name) {
    for (size_t k = 0; k < snakeBankFiles.size(); ++k)
        if (snakeBankFiles[k] == name) return static_cast<int>(k);
    return -1;
}

}  // namespace

void applySetupChoices() {
    // The lists are filled first, because chooseFile searches only the names they hold.
    levelSpinner()->fillFromDirectory("arn");
    themeSpinner()->fillFromDirectory("thm");
    chooseFile(levelSpinner(), setupChoices.level);
    chooseFile(themeSpinner(), setupChoices.theme);
    for (int i = 0; i < setupSlotCount; ++i) {
        const int bank = bankIndexOf(setupChoices.snake[i]);
        CUISkinSpinner* snake = slotSnake(i);
        if (bank >= snake->min && bank <= snake->max) snake->value = bank;
    }
}

void takeSetupChoices() {
    const char* level = currentLevelName();
    const char* theme = currentThemeName();
    // A spinner that lists nothing gives null, and the remembered name is then kept.
    if (level) setupChoices.level = level;
    if (theme) setupChoices.theme = theme;
    for (int i = 0; i < setupSlotCount; ++i) {
        const int value = slotSnake(i)->value;
        setupChoices.snake[i] = value >= 0 && static_cast<size_t>(value) < snakeBankFiles.size()
                                    ? snakeBankFiles[static_cast<size_t>(value)]
                                    : std::string();
    }
}

// Null means that both files were written or that nothing had to be. The first failure ends the
// work, so *error belongs to the file named, and "setup.cfg" is not tried after "pname.ctl" fails.
const char* saveSetupRows(int* error) {
    if (!setupRowsLoaded) return nullptr;
    takeSetupChoices();
    if (!savePlayerSetup(error)) return playerSetupFileName;
    if (!saveSetupChoices(error)) return setupChoicesFileName;
    return nullptr;
}
