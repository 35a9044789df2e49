#pragma once
// The robot in the front end: it goes through the menus as a person would, tapping the named controls
// one at a time at a person's pace: from the cover to the player menu, seats its players, picks its
// course and starts the round; on the results page it presses OK, and back on the intro page after a
// round it leaves the game by the exit page.

#include "game/RobotOptions.h"

#include <string>
#include <vector>

namespace quillet {

class GamePage;

class MenuRobot {
public:
    static constexpr float kTapInterval = 0.4f; // seconds between two taps

    MenuRobot(GamePage &page, RobotOptions options);

    // A screen has been loaded: plan its taps.
    void screenShown();
    // Frame time: the next tap when its time has come.
    void tick(float dt);

private:
    // The next control to tap on the screen shown, or empty when the robot has nothing (left) to do.
    std::u16string nextTap();
    void tap(const std::u16string &name);

    GamePage &page;
    RobotOptions options;
    float wait = 0.0f;
    int tapsOnScreen = 0;
    int seated = 0; // seats 1 to 3 the robot has given a character
};

} // namespace quillet
