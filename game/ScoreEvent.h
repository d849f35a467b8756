// ScoreEvent: one change of a player's score and the rule that made it, for match recorders.
#pragma once

enum ScoreReason {
    scoreCrash = 0,    // the player's snake crashed or collided head-on: - crashPenalty
    scoreBodyHit = 1,  // a snake crashed into the player's body: + pointsPerBodyHit
    scoreMeal = 2,     // + pointsPerMeal
    scoreShotHit = 3,  // the player's shot cut or killed a snake: + pointsPerShotHit
    scoreWasShot = 4,  // a shot cut or killed the player's snake: - hitPenalty
};

struct ScoreEvent {
    int player;
    ScoreReason reason;
    int delta;
};
