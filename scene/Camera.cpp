/*
 * Holds a viewer's eye, target and up vector and derives the view matrix from them, and integer
 * projection values from the field of view and viewport. The setters only mark the view as stale
 * and viewMatrix rebuilds it on demand, so several changes in a frame cost one rebuild. follow
 * stores what to trail, and updateFollow then moves target and eye through those same setters.
 */
#include "scene/Camera.h"

#include "base/FixedPoint.h"

#include <cmath>

namespace quillet {

std::unique_ptr<Camera> Camera::create(int32_t kind, Scene3D *scene, int32_t width, int32_t height,
                                       int32_t followMode, float fov, float near, float far) {
    if (kind == 0)
        return std::make_unique<PerspectiveCamera>(scene, width, height, followMode, fov, near, far);
    return std::make_unique<OrthographicCamera>(scene, width, height, followMode, fov, near, far);
}

// A mode given here moves nothing until follow supplies a matrix, as updateFollow returns while
// followedMatrix is null.
Camera::Camera(Scene3D *scene, int32_t followMode) : owner(scene), mode(followMode) {}

Projection Camera::getProjection() const {
    return Projection(fov, near, far);
}

// The aspect is computed in 64 bits because width * 1024 can overflow 32; 320 by 240 gives 1365.
void Camera::setViewport(int32_t w, int32_t h) {
    width = w;
    height = h;
    smallerSide = w < h ? w : h;
    // A zero height would divide by zero; such a viewport shows nothing anyway.
    aspect = h == 0 ? 0 : truncToInt(static_cast<double>(static_cast<int64_t>(w) * 1024 / h));
}

Viewport Camera::getViewport() const {
    return Viewport(width, height);
}

void Camera::setEye(const Vec3 &eye) {
    eyePoint = eye;
    viewDirty = true;
}

void Camera::setTarget(const Vec3 &target) {
    targetPoint = target;
    viewDirty = true;
}

void Camera::setUp(const Vec3 &up) {
    upVector = normalized(up);
    viewDirty = true;
}

void Camera::resetUp() {
    // Skipping an unchanged up keeps a valid view matrix from being marked stale.
    if (!(upVector == Vec3(0, 1, 0)))
        setUp(Vec3(0, 1, 0));
}

const Matrix &Camera::viewMatrix() {
    if (viewDirty) {
        view = Matrix::lookAt(eyePoint, targetPoint, upVector, true);
        viewDirty = false;
    }
    return view;
}

Matrix Camera::placementMatrix() const {
    return Matrix::lookAt(eyePoint, targetPoint, upVector, false);
}

int32_t Camera::focalLength() const {
    if (tanHalfFov1024 == 0)
        return 0;
    // Halving is folded into the shift: 1024 / 2 is 1 << 9. An odd side is first rounded down to
    // even, so 241 counts as 240, and with tanHalfFov1024 at 591 the result is 122880 / 591 = 207.
    return ((smallerSide & ~1) << 9) / tanHalfFov1024;
}

void Camera::setLag(float lag) {
    // The negated comparison also turns NaN into 0.
    currentLag = !(lag >= 0.0f) ? 0.0f : (lag > 100.0f ? 100.0f : lag);
}

void Camera::follow(int32_t newMode, const Matrix *followed, float distance, float lag, const Vec3 &direction,
                    std::optional<Vec3> offset) {
    mode = newMode;
    if (newMode == kFollowNone) {
        followedMatrix = nullptr;
        return;
    }
    followedMatrix = followed;
    followDistance = distance;
    currentLag = lag;
    givenLag = lag;
    // Aiming adds the direction to the followed point as it is, so its length matters; chasing
    // scales it by followDistance and needs unit length.
    followDirection = newMode == kFollowAim ? direction : normalized(direction);
    followOffset = offset.value_or(Vec3());
}

void Camera::updateFollow(float amount) {
    if (mode == kFollowNone || followedMatrix == nullptr)
        return;
    const Vec3 followedPoint = getTranslation(*followedMatrix);
    if (mode == kFollowAim) {
        setTarget(followedPoint + followDirection + followOffset);
        return;
    }
    if (mode != kFollowChase)
        return;

    // A lag of 80 moves the eye a fifth of the way to its goal.
    const float catchUp = 1.0f - currentLag * 0.01f;
    setTarget(followedPoint + followOffset);
    const Vec3 goal = transformPoint(*followedMatrix, followDirection * followDistance);
    Vec3 eye = eyePoint;
    lerp(eye, goal, catchUp);
    setEye(eye);

    // A camera that has fallen behind gets less lag and catches up faster next frame; one that has
    // come too close gets more. With no distance to keep there is nothing to adapt to.
    const float apart = lengthSquared(eyePoint - targetPoint);
    const float wanted = followDistance * followDistance;
    // Starts from givenLag, not currentLag, so corrections do not pile up over frames. With
    // distance 10, a squared gap of 400 and amount 0.05, the lag drops by 3 * 0.05 = 0.15.
    setLag(wanted > 0.0f ? givenLag - ((apart - wanted) / wanted) * amount : givenLag);
    resetUp();
}

PerspectiveCamera::PerspectiveCamera(Scene3D *scene, int32_t width, int32_t height, int32_t followMode,
                                     float fov, float near, float far)
    : Camera(scene, followMode) {
    setViewport(width, height);
    PerspectiveCamera::setProjection(fov, near, far);
}

void PerspectiveCamera::setProjection(float newFov, float newNear, float newFar) {
    if (!(newFov > 0.0f))
        newFov = 1.0f;
    fov = newFov;
    const float halfAngle = newFov * 0.0174532924f * 0.5f; // radians
    // 60 degrees gives 591; a very small angle such as 0.1 truncates to 0, which focalLength
    // checks for before dividing.
    tanHalfFov1024 = truncToInt(std::tan(static_cast<double>(halfAngle)) * 1024.0);
    near = newNear;
    far = newFar;
}

OrthographicCamera::OrthographicCamera(Scene3D *scene, int32_t width, int32_t height, int32_t followMode,
                                       float, float, float)
    : Camera(scene, followMode) {
    setViewport(width, height);
}

// The projection fields keep their zeros, so focalLength returns 0 for this camera.
void OrthographicCamera::setProjection(float, float, float) {}

} // namespace quillet
