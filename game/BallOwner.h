#pragma once
// What the ball needs from the page that plays the hole: the ground and the course, the wind and the
// shot, the current player, the camera, sounds, messages and the turn. The game page implements it;
// tests implement it over a made-up ground.

#include "base/Vec3.h"
#include "game/GroundHit.h"

#include <cstdint>
#include <string_view>

namespace quillet {

class BallOwner {
public:
    virtual ~BallOwner() = default;

    // The ground query of the hole.
    virtual GroundHit groundAt(const Vec3 &point) = 0;
    // The hole's boundary test: true when the point lies out of bounds (also with no ground below).
    virtual bool outOfBounds(const Vec3 &point) = 0;
    virtual Vec3 cupPosition() const = 0;
    virtual Vec3 teePosition() const = 0;
    // The raise of a ball sitting on the tee: the tee group's radius while the group is shown, or
    // none while it is hidden.
    virtual bool teeShown() const = 0;
    virtual float teeRadius() const = 0;

    // Wind in mph; the ball is pushed along (sin angle, 0, cos angle).
    virtual int32_t wind() const = 0;
    virtual float windAngle() const = 0;
    // 1.0 except after a Flop, 5.0.
    virtual float stopFactor() const = 0;
    // The current player's club (0 Wood .. 3 Putter) and stroke (0 Full .. 4 Putt).
    virtual int32_t club() const = 0;
    virtual int32_t stroke() const = 0;
    virtual bool playerFinished() const = 0;
    // Sets the current player's finishedThisHole.
    virtual void finishPlayer() = 0;

    virtual void cameraToAiming() = 0;
    virtual void cameraToCup() = 0;
    virtual void playSound(std::u16string_view name, bool unlessPlaying) = 0;

    // The ball rests where it was placed: show the ruler and the gauge and the lie.
    virtual void ballPlaced() = 0;
    // The ball was struck: hide the score card, auto-aim, save and mulligan buttons and clear the
    // current player's isOnTee.
    virtual void ballLaunched() = 0;
    // The ball lies on the ground in water or on the water bank.
    virtual void waterHazard() = 0;

    // Before the distance message: the current player's location becomes the ball's position, its
    // distances and elevation are updated; gives its ballDistanceTravelled in units.
    virtual float recordRestingPlace(const Vec3 &ballPosition) = 0;
    // 0 angry, 1 cheerful, 2 indifferent.
    virtual void showExpression(int32_t expression) = 0;
    // A message box with an OK button; the page answers its tag.
    virtual void showMessage(std::u16string_view text, std::u16string_view tag) = 0;
    // The ball came to rest: grant the mulligan, show the four buttons, update the player's
    // distances and elevation and refresh the player panel without the aiming animation.
    virtual void ballAtRest() = 0;
};

} // namespace quillet
