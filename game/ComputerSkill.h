// ComputerSkill: how well the computer players of a match play.
#pragma once

// The numbers are those of the settings file, the match start sent to joiners and replays.
enum ComputerSkill {
    skillEasy = 0,
    skillNormal = 1,  // the play every match had before the choice existed
    skillLastValue = skillNormal,
};

// The skill a stored number stands for; anything unknown plays as normal.
inline ComputerSkill skillFromNumber(int number) {
    return number >= skillEasy && number <= skillLastValue ? static_cast<ComputerSkill>(number)
                                                           : skillNormal;
}
