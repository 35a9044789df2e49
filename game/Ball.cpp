/*
 * Carries the golf ball from placement through launch, flight, bounce and roll to rest, while the
 * owner supplies ground, wind, cup and tee and is told of events. placeBall and turnAim set turn,
 * the ball's heading and tilt, and launchBall makes a velocity from it. stepBall then takes speed
 * from velocity, and moveOneStep moves the ball, classifies the ground and either leaves it
 * airborne or hands it to land, which bounces or rolls it. Once it is slow enough, ballStopped
 * reports the distance and stop clears the motion.
 */
#include "game/Ball.h"

#include "base/Quaternion.h"
#include "framework/LanguageTable.h"
#include "game/BallConstants.h"
#include "game/BallOwner.h"
#include "image/ImageCache.h"
#include "scene/Random.h"
#include "scene/Scene3D.h"

#include <algorithm>
#include <cmath>

namespace quillet {

using namespace ballconst;

namespace {

constexpr Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr Vec3 kAhead(0.0f, 0.0f, 1.0f);
constexpr float kYardsPerUnit = 0.645f;
constexpr float kNiceShotYards = 250.0f;

Texture *shadowImage(ImageCache &images, std::u16string_view folder) {
    return images.get(folder, Ball::kShadowImage, true, false);
}

Vec3 randomAxis() {
    const float x = randomFloat(-1.0f, 1.0f);
    const float y = randomFloat(-1.0f, 1.0f);
    const float z = randomFloat(-1.0f, 1.0f);
    return Vec3(x, y, z);
}

Matrix rotationTaking(const Vec3 &from, const Vec3 &to) {
    return Matrix::fromQuaternion(Quaternion::rotationBetween(from, to));
}

// The heading of a rotation flattened onto the ground; none when it points straight up or down.
Vec3 flatHeading(const Matrix &turn) {
    Vec3 h = transformVector(turn, kAhead);
    h.y = 0.0f;
    return h;
}

} // namespace

Ball::Ball(Group3D &group, Scene3D &scene, ImageCache &images, BallOwner &owner, std::u16string_view folder)
    : radius(group.radius), ballGroup(group), owner(owner), ballMesh(group.findMesh(u"ball")),
      arrowMesh(group.findMesh(u"arrow")), ballShadow(scene, group.radius, shadowImage(images, folder)),
      ballTrail(scene, group.radius, shadowImage(images, folder)) {
    if (ballMesh) {
        // Prepared first, so that the renderer's own pass keeps the normals set here.
        prepareMesh(*ballMesh, true);
        const float r = ballMesh->radius > 0.0f ? ballMesh->radius : radius;
        if (r > 0.0f) {
            // Each normal is the vertex position negated and divided by the radius, so it points
            // towards the ball's centre.
            for (Vertex &v : ballMesh->vertices) {
                v.nx = int32_t(-float(v.x) / r);
                v.ny = int32_t(-float(v.y) / r);
                v.nz = int32_t(-float(v.z) / r);
            }
        }
    }
    if (arrowMesh && arrowMesh->material) {
        Material &m = *arrowMesh->material;
        m.setDetailLevel(DetailLevel::Blended);
        m.setTransparency(150);
        // The arrow's third setting; at detail level 2 no highlight is drawn, so it only matters
        // should the arrow ever be lit.
        m.specularLevel = 11;
    }
    if (const Light *light = scene.findLight(u"directionalLight"))
        lightDirection = light->direction;
}

void Ball::placeGroup() {
    // Rebuilt from turn and location each time. The visible spin is kept in the ball mesh's own
    // matrix, so it never disturbs the aim.
    ballGroup.matrix = turn;
    setTranslation(ballGroup.matrix, location);
}

void Ball::placeBall(const Vec3 &point) {
    const GroundHit ground = owner.groundAt(point);
    Vec3 p = point;
    p.y = ground.height + radius;
    const Vec3 tee = owner.teePosition();
    const float dx = p.x - tee.x, dz = p.z - tee.z;
    // The tolerance is compared with a squared distance, so it is a squared length itself. Height
    // is left out of the test.
    if (dx * dx + dz * dz < kTeeTolerance && owner.teeShown())
        p.y += owner.teeRadius();
    updateLie(ground.kind);
    location = p;
    previousPosition = p;
    groundNormal = ground.normal;

    // Aimed at the cup; a ball on the cup itself has no way to it and keeps its heading.
    const Vec3 cup = owner.cupPosition();
    Vec3 heading(cup.x - p.x, 0.0f, cup.z - p.z);
    if (heading.x == 0.0f && heading.z == 0.0f)
        heading = flatHeading(turn);
    const Matrix aim =
        heading.x == 0.0f && heading.z == 0.0f ? Matrix::identity() : rotationTaking(kAhead, heading);
    // The right-hand factor acts first: the ball is aimed on level ground, then leaned so that its
    // up axis meets the ground normal.
    turn = rotationTaking(kUp, ground.normal) * aim;
    placeGroup();
    if (arrowMesh)
        arrowMesh->visible = true;
    owner.ballPlaced();
    owner.cameraToAiming();
}

void Ball::launchBall(float launchSpeed, float angle) {
    // isStill is not cleared here; the next stepBall does that when it finds a velocity that is
    // not zero.
    if (!isStill || isInTheCup)
        return;
    owner.ballLaunched();
    isOnTee = false;
    // The shot is pitched by the angle first and then carried by turn, so the slope under the ball
    // tilts the launch as well as the heading.
    velocity = transformVector(turn * Matrix::rotationX(-angle), Vec3(0.0f, 0.0f, launchSpeed));
    spinAxis = randomAxis();
    if (arrowMesh)
        arrowMesh->visible = false;
}

void Ball::turnAim(bool right, float angle) {
    if (!isStill)
        return;
    // The two negations cancel for a right turn, which ends as rotationY(angle); a left turn uses
    // rotationY(-angle).
    if (right)
        angle = -angle;
    postMultiply(turn, Matrix::rotationY(-angle));
    placeGroup();
}

void Ball::updateLie(GroundKind ground) {
    isInRough = ground == GroundKind::Rough || ground == GroundKind::None;
    isInFairway = ground == GroundKind::Fairway;
    isInGreen = ground == GroundKind::Green;
    isInTGround = ground == GroundKind::TeeingGround;
    isInbunker = ground == GroundKind::Bunker;
    isOnWaterBank = ground == GroundKind::WaterBank;
    // Water counts only for a ball that is not flying, while the bank is flagged in flight too;
    // stepBall therefore tests isInTheAir before it reports a hazard.
    isInWater = ground == GroundKind::Water && !isInTheAir;
    // Only a ball moving on the ground is tested against the cup. Otherwise isInTheCup keeps its
    // value, which lets a ball already in the cup go on dropping.
    if (isStill || isInTheAir)
        return;
    checkCupCapture();
}

void Ball::checkCupCapture() {
    Vec3 d = location - owner.cupPosition();
    // The height difference is replaced by one radius, so only the distance across the ground
    // decides. With k at 2, the ball is caught within about 1.73 radii of the cup's centre.
    d.y = radius;
    const float k = clampValue(speed * kCupSpeedScale, kCupRadiusMin, kCupRadiusMax);
    isInTheCup = lengthSquared(d) < (k * radius) * (k * radius);
}

void Ball::stepBall(float dt) {
    speed = length(velocity);
    isStill = speed == 0.0f;
    // A ball in the cup has its velocity cleared each step and so counts as still, yet it must
    // keep moving to fall.
    if (isStill && !isInTheCup)
        heightAboveGround = radius;
    else
        moveOneStep(dt);

    if ((isInWater || isOnWaterBank) && ballGroup.visible && !isInTheAir && !isOutOfBoundary)
        owner.waterHazard();

    placeGroup();
    ballTrail.age(dt);
    ballShadow.follow(owner, location, heightAboveGround, lightDirection, !isStill && !isInWater);
    isOutOfBoundary = owner.outOfBounds(location);
    previousPosition = location;
}

void Ball::moveOneStep(float dt) {
    if (isInTheAir) {
        // fallSpeed grows each step and is taken from the velocity whole, so the loss builds up:
        // if gravity * dt is 1, three steps take 1, 2 and 3, or 6 in all.
        fallSpeed += gravity * dt * (isInTheCup ? kCupGravityFactor : 1.0f);
        velocity.y -= fallSpeed;
        // Wind grows with the height left by the previous step until it reaches full strength. It
        // shifts the location only, so speed and bounces do not include it.
        windDrift = float(owner.wind()) * std::min(heightAboveGround * kWindHeightScale, 1.0f) * kWindFactor;
    } else {
        fallSpeed = 0.0f;
        windDrift = 0.0f;
    }
    addScaled(location, velocity, dt);
    const float angle = owner.windAngle();
    addScaled(location, Vec3(std::sin(angle), 0.0f, std::cos(angle)), windDrift * dt);

    const GroundHit ground = owner.groundAt(location);
    if (!ground.found())
        isOutOfBoundary = true;
    groundNormal = ground.normal;
    updateLie(ground.kind);

    float groundHeight = ground.height;
    if (isInTheCup) {
        if (speed > kLipOutSpeed &&
            (owner.club() == kPutter || (owner.stroke() == kChip && randomInt(0, 100) > 50))) {
            lipOut();
        } else {
            owner.cameraToCup();
            if (location.y < groundHeight - kCupDrop * radius && !owner.playerFinished()) {
                owner.finishPlayer();
                owner.playSound(u"cup", false);
                if (!isStill)
                    stop();
                isInTheCup = false;
            }
            // The floor is lowered so that the ball is not held at the rim, and it is pinned to
            // the cup's centre. Clearing the velocity leaves fallSpeed alone, and that is what
            // carries it down.
            groundHeight -= kCupDepth * radius;
            const Vec3 cup = owner.cupPosition();
            location.x = cup.x;
            location.z = cup.z;
            velocity = Vec3();
        }
    }

    heightAboveGround = location.y - groundHeight;
    if (heightAboveGround < kContactHeight * radius) {
        land(ground.kind, groundHeight, dt);
    } else {
        isInTheAir = true;
        if (ballMesh)
            postMultiply(ballMesh->matrix, Matrix::fromAxisAngle(AxisAngle(spinAxis, kSpinRate * dt)));
    }
    if (speed > kTrailSpeed)
        ballTrail.spawn(dt, speed, location, previousPosition);
}

void Ball::lipOut() {
    // Turns the heading by 1 radian one way or by 0.5 to 1 the other. Only turn and speed change
    // here; roll rebuilds the velocity from them.
    const float angle = randomInt(0, 100) > 50 ? 1.0f : -randomFloat(0.5f, 1.0f);
    postMultiply(turn, Matrix::rotationY(angle));
    isInTheCup = false;
    const float x = randomFloat(0.3f, 0.6f);
    speed = x * speed < 1.0f ? 1.0f : randomFloat(0.3f, 0.6f) * speed;
}

void Ball::land(GroundKind ground, float groundHeight, float dt) {
    location.y = groundHeight + kRestHeight * radius - (isInbunker ? kBunkerSink * radius : 0.0f);
    heightAboveGround = location.y - groundHeight;
    bool rolledToRest = false;
    if (isInTheAir && speed > kBounceSpeed / owner.stopFactor() && ground != GroundKind::Water)
        bounce();
    else
        rolledToRest = roll(dt);
    // Cleared after a bounce too, so the next step starts with no fallSpeed or wind; moveOneStep
    // sets it again once the ball is above contact height.
    isInTheAir = false;
    // Friction can take a ball of any rolling speed to nothing in one step on flat ground; it must
    // end the shot then too, or the next step finds a still ball and the turn never comes back.
    if (speed < kRestSpeed || rolledToRest)
        ballStopped();
}

void Ball::bounce() {
    // The mirror image about the ground normal; the same as turning -v onto n twice, but defined
    // also when -v points straight away from n.
    const Vec3 &n = groundNormal;
    // Needs a unit normal. A velocity of (3, -4, 0) on level ground has a dot product of -4 and
    // becomes (3, 4, 0).
    velocity -= n * (2.0f * dot(velocity, n));
    velocity *= 1.0f - (isInbunker || isOutOfBoundary ? kBounceLossSoft : kBounceLoss);
    spinAxis = randomAxis();
    owner.playSound(u"bounce", true);
}

float Ball::rollFriction() const {
    if (isInGreen || isInTGround)
        return kFrictionGreen;
    if (isInFairway)
        return kFrictionFairway;
    if (isInbunker)
        return kFrictionBunker;
    // Also covers water, the water bank and places with no ground.
    return kFrictionRough;
}

bool Ball::roll(float dt) {
    const Vec3 up = transformVector(turn, kUp);
    // Leans the ball from its old up axis onto the new normal, then sends the whole speed along
    // its heading, so a roll follows the terrain without losing speed to the change of slope.
    turn = rotationTaking(up, groundNormal) * turn;
    velocity = transformVector(turn, Vec3(0.0f, 0.0f, speed));
    const float t = owner.stopFactor() * rollFriction() * dt;
    // A ball with less speed than this step's friction stops dead instead of reversing. Otherwise
    // only the length shrinks: speed 5 with t at 1 scales by 0.8 to 4.
    if (speed < t)
        velocity = Vec3();
    else if (speed > 0.0f)
        velocity *= (speed - t) / speed;
    slopeSpeed += gravity * dt;
    Vec3 slope(0.0f, kSlopeFactor * slopeSpeed, 0.0f);
    // Taking out the part along the normal leaves the pull within the slope, which is zero on
    // level ground. slopeSpeed keeps growing while the ball rolls, until stop resets it.
    slope -= groundNormal * dot(slope, groundNormal);
    velocity += slope;
    if (ballMesh && radius > 0.0f)
        postMultiply(ballMesh->matrix, Matrix::rotationX(speed * dt / radius));
    return velocity == Vec3();
}

void Ball::stop() {
    fallSpeed = 0.0f;
    isStill = true;
    slopeSpeed = 0.0f;
    velocity = Vec3();
    owner.ballAtRest();
}

void Ball::ballStopped() {
    // These endings skip the distance message and do not record a resting place, but stop still
    // runs for them.
    const bool quiet = owner.playerFinished() || isInTheCup || isInWater || isOnWaterBank || isOutOfBoundary;
    if (!quiet) {
        // A distance of 400 units makes 258 yards and earns the cheer; 300 units make 193.5 and
        // get the plain message.
        const float yards = owner.recordRestingPlace(location) * kYardsPerUnit;
        std::u16string text;
        if (yards > kNiceShotYards) {
            owner.playSound(u"cheering", true);
            owner.showExpression(1);
            text = translateFormatted(u"NICE_SHOT", u"%3.1f yards!!\nWow! Nice Shot!", {yards});
        } else {
            text = translateFormatted(u"BALL_DIS", u"Ball travelled %3.1f yards", {yards});
        }
        owner.showMessage(text, u"BALL_TRAVELLED");
    }
    stop();
}

} // namespace quillet
