#pragma once
// The robot player of the game page (--autoplay): it plays every player through the inputs a person
// has (keys, taps on named controls, answers in the message box), fed to the system's input like the
// user's own, and draws its choices from a generator of its own so that the game's chances stay as
// they would be. Once the run's holes are played it quits the game at the next hole's start.

#include "base/Vec3.h"
#include "game/ShotRules.h"

#include <cstdint>
#include <string_view>

namespace quillet {

class Canvas;
class GameCanvas;

// A small generator for the robot's own choices; the game's draws never see it.
class RobotChances {
public:
    explicit RobotChances(uint32_t seed) : state(seed ? seed : 1u) {}
    // 0 .. n-1
    int32_t below(int32_t n);

private:
    uint32_t state;
};

// A tap at the centre of the named visible control of the page, through the system's input; false
// when there is no such control.
bool tapControl(Canvas &page, std::u16string_view name);
// A key pressed or released, through the system's input.
void pressKey(int code, bool down);

class GameRobot {
public:
    explicit GameRobot(GameCanvas &page);

    // Once a frame, after drawing: looks at the page as a person would and presses what it wants.
    void act(float dt);

    // The power (per cent) the robot sets for a shot of |yards| with the club and stroke chosen.
    static int32_t powerFor(float yards, int32_t club, int32_t stroke, const ShotLie &lie);

private:
    enum class Step { Look, AutoAim, Turn, Hold, Swing, Release };

    void answerBox();
    void quit();
    void playShot(float dt);
    void key(int code, bool down);

    GameCanvas &page;
    RobotChances chances;
    Step step = Step::Look;
    float thinking = 0.0f;  // seconds before the next press
    int32_t turnFrames = 0; // frames to hold the arrow key
    int turnKey = 0;
    int32_t target = 0; // per cent
    bool quitting = false;
    bool quitAsked = false;
    int heldKey = 0; // the key the robot holds down, 0 for none
    Vec3 lastSpot;   // where the robot's last shot was played from
    int32_t lastPlayer = -1;
    int32_t retries = 0; // shots played again from the same spot
};

} // namespace quillet
