#pragma once
// The one ball on the hole: at rest and aimed, struck, then stepped at a fixed rate through flight,
// bounces and roll until it stops, drops into the cup or lips out; with its shadow, its trail and the
// lie flags it keeps from the ground below it.

#include "base/Matrix.h"
#include "base/Vec3.h"
#include "game/BallShadow.h"
#include "game/BallTrail.h"
#include "game/GroundHit.h"

#include <memory>
#include <string_view>

namespace quillet {

class BallOwner;
class Group3D;
class ImageCache;
class Mesh;
class Scene3D;

class Ball {
public:
    static constexpr std::u16string_view kShadowFolder = u"..\\resources\\scenes\\golfball";
    static constexpr std::u16string_view kShadowImage = u"ballshadow.jpg";

    // On "grpBall" of the main scene: finds its "ball" and "arrow" objects (either may be missing),
    // gives the ball sphere normals and the arrow its see-through material, and adds the shadow and
    // the trail to |scene| with the shadow image from |folder| through |images|.
    Ball(Group3D &group, Scene3D &scene, ImageCache &images, BallOwner &owner,
         std::u16string_view folder = kShadowFolder);

    // At rest on the ground at |point| (on the tee when that is the tee spot), aimed at the cup.
    void placeBall(const Vec3 &point);
    // Strikes a still ball out of the cup: |speed| in units per second, |angle| in radians above the
    // heading.
    void launchBall(float speed, float angle);
    // Turns the resting ball's heading about its up axis; right turns it from +z towards +x.
    void turnAim(bool right, float angle);
    // One physics step of dt seconds (the game always steps by ballconst::kStep).
    void stepBall(float dt);
    // The lie flags from the ground below; a rolling ball is also tested against the cup.
    void updateLie(GroundKind ground);
    // Still at once, and the turn handed back.
    void stop();
    // The distance message, then stop.
    void ballStopped();

    // The ball's heading and tilt, a rotation without translation.
    const Matrix &orientation() const { return turn; }
    Group3D &group() const { return ballGroup; }
    BallShadow &shadow() { return ballShadow; }
    const BallTrail &trail() const { return ballTrail; }
    Mesh *ballObject() const { return ballMesh; }
    Mesh *arrowObject() const { return arrowMesh; }

    Vec3 velocity;         // units per second
    Vec3 location;         // position
    Vec3 previousPosition; // position at the end of the previous step
    Vec3 spinAxis;         // what the ball turns about in flight
    Vec3 groundNormal = Vec3(0.0f, 1.0f, 0.0f);
    Vec3 lightDirection = Vec3(0.0f, -1.0f, 0.0f);
    float radius = 0.0f;            // the ball group's radius
    float speed = 0.0f;             // |velocity| at the start of the step
    float heightAboveGround = 0.0f; // position height minus the ground height below it
    bool isStill = true;
    bool isInTheAir = false;
    bool isInTheCup = false;
    bool isOnTee = true;
    bool isInbunker = false, isInWater = false, isInRough = false, isInFairway = false, isInGreen = false,
         isInTGround = false;
    bool isOutOfBoundary = false;
    bool isOnWaterBank = false;
    float fallSpeed = 0.0f;
    float slopeSpeed = 0.0f;
    float gravity = 0.98f;
    float windDrift = 0.0f; // units per second

private:
    void moveOneStep(float dt);
    void land(GroundKind ground, float groundHeight, float dt);
    void bounce();
    // Returns whether the roll's friction left the ball without any velocity.
    bool roll(float dt);
    void lipOut();
    void checkCupCapture();
    void placeGroup();
    float rollFriction() const;

    Group3D &ballGroup;
    BallOwner &owner;
    Mesh *ballMesh = nullptr;
    Mesh *arrowMesh = nullptr;
    Matrix turn;
    BallShadow ballShadow;
    BallTrail ballTrail;
};

} // namespace quillet
