// Fuzz target: "setup.cfg" text of any bytes read into the setup choices, which must then hold
// a known skill and only plain file names, and read back the same from their own text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/SetupChoices.h"

namespace {

bool plain(const std::string& name) {
    if (name.size() > 64 || (!name.empty() && name[0] == '.')) return false;
    for (char c : name)
        if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
    return true;
}

bool sameChoices(const SetupChoices& a, const SetupChoices& b) {
    if (a.skill != b.skill || a.level != b.level || a.theme != b.theme) return false;
    for (int i = 0; i < setupChoicesSlots; ++i)
        if (a.snake[i] != b.snake[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SetupChoices choices;
    std::string problem;
    if (!parseSetupChoices(text, &choices, &problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (choices.skill < skillEasy || choices.skill > skillLastValue) std::abort();
    if (!plain(choices.level) || !plain(choices.theme)) std::abort();
    for (const std::string& snake : choices.snake)
        if (!plain(snake)) std::abort();
    SetupChoices again;
    if (!parseSetupChoices(formatSetupChoices(choices), &again, &problem)) std::abort();
    if (!sameChoices(choices, again)) std::abort();
    return 0;
}
