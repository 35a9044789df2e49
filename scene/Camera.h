#pragma once

#include "base/Matrix.h"
#include "base/Vec3.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quillet {

class Scene3D;

struct Projection {
    float fov = 0.0f;  // degrees, across the smaller side of the viewport
    float near = 0.0f; // world units along camera Z
    float far = 0.0f;  // world units along camera Z

    constexpr Projection() = default;
    constexpr explicit Projection(float fov, float near, float far) : fov(fov), near(near), far(far) {}
    constexpr bool operator==(const Projection &) const = default;
};

struct Viewport {
    int32_t width = 0;  // pixels
    int32_t height = 0; // pixels

    constexpr Viewport() = default;
    constexpr explicit Viewport(int32_t width, int32_t height) : width(width), height(height) {}
    constexpr bool operator==(const Viewport &) const = default;
};

// Where a 3D scene's viewer stands and looks, its projection and viewport, turned into the view
// matrix and the integer projection values of the fixed-point renderer. It can trail a node: the
// game hangs it behind the ball with a lag that adapts to how far behind it has fallen.
class Camera {
public:
    // Follow modes; the game uses only these three, every other number does nothing.
    static constexpr int32_t kFollowNone = -2; // not attached
    static constexpr int32_t kFollowAim = -1;  // stay and look: the target follows, the eye stays
    static constexpr int32_t kFollowChase = 5; // eye and target follow, the eye with a lag

    // Kind 0 is the perspective camera every scene uses, any other the orthographic one.
    static std::unique_ptr<Camera> create(int32_t kind, Scene3D *scene, int32_t width, int32_t height,
                                          int32_t followMode, float fov, float near, float far);

    virtual ~Camera() = default;
    Camera(const Camera &) = delete;
    Camera &operator=(const Camera &) = delete;

    virtual void setProjection(float fov, float near, float far) = 0;
    virtual Projection getProjection() const;
    virtual void setViewport(int32_t width, int32_t height);
    virtual Viewport getViewport() const;

    Scene3D *scene() const { return owner; }

    void setEye(const Vec3 &eye);
    void setEye(float x, float y, float z) { setEye(Vec3(x, y, z)); }
    void setTarget(const Vec3 &target);
    void setTarget(float x, float y, float z) { setTarget(Vec3(x, y, z)); }
    // Stored normalised.
    void setUp(const Vec3 &up);
    void setUp(float x, float y, float z) { setUp(Vec3(x, y, z)); }
    // Back to (0, 1, 0) unless up is exactly that already.
    void resetUp();
    const Vec3 &eye() const { return eyePoint; }
    const Vec3 &target() const { return targetPoint; }
    const Vec3 &up() const { return upVector; }

    // World to camera space (X right, Y up, Z forward), rebuilt only after eye, target or up changed.
    const Matrix &viewMatrix();
    bool isViewDirty() const { return viewDirty; }
    // The camera placed as an object at the eye facing the target: the inverse of the view.
    Matrix placementMatrix() const;

    // tan(fov / 2) * 1024, truncated.
    int32_t tanHalfFov() const { return tanHalfFov1024; }
    // (width << 10) / height; 0 for an empty viewport.
    int32_t aspect1024() const { return aspect; }
    int32_t minSide() const { return smallerSide; }
    // Pixels per world unit at depth 1: minSide / (2 tan(fov / 2)) in integers; 0 without a
    // projection.
    int32_t focalLength() const;

    // Attaches the camera to a node's placement matrix, which is read live by updateFollow and must
    // outlive the attachment. Mode kFollowNone only detaches; every other mode stores the values,
    // the direction normalised except in kFollowAim. The offset is added to the followed point.
    void follow(int32_t mode, const Matrix *followed, float distance, float lag, const Vec3 &direction,
                std::optional<Vec3> offset = std::nullopt);
    // One frame of following; amount is the frame time in seconds.
    void updateFollow(float amount);

    int32_t followMode() const { return mode; }
    const Matrix *followed() const { return followedMatrix; }
    float distance() const { return followDistance; }
    // Current lag in percent, 0-100: 0 puts the eye on its goal at once, 100 leaves it in place.
    float lag() const { return currentLag; }
    void setLag(float lag);
    float baseLag() const { return givenLag; }
    const Vec3 &direction() const { return followDirection; }
    const Vec3 &offset() const { return followOffset; }

protected:
    Camera(Scene3D *scene, int32_t followMode);

    float fov = 0.0f;           // degrees
    int32_t tanHalfFov1024 = 0; // tan(fov / 2) * 1024
    float near = 0.0f;          // world units
    float far = 0.0f;           // world units

private:
    int32_t width = 0;       // pixels
    int32_t height = 0;      // pixels
    int32_t smallerSide = 0; // pixels
    int32_t aspect = 0;      // width / height, 10 fractional bits
    Scene3D *owner = nullptr;
    Vec3 eyePoint = Vec3(0, 0, -10); // world units
    Vec3 targetPoint;                // world units
    Vec3 upVector = Vec3(0, 1, 0);   // unit length
    float followDistance = 10.0f;    // world units
    float currentLag = 0.0f;         // percent
    Vec3 followDirection;            // in the followed node's frame
    Vec3 followOffset;               // world units
    float givenLag = 0.0f;           // percent
    bool viewDirty = true;
    Matrix view;
    int32_t mode = 0;
    const Matrix *followedMatrix = nullptr;
};

class PerspectiveCamera final : public Camera {
public:
    PerspectiveCamera(Scene3D *scene, int32_t width, int32_t height, int32_t followMode, float fov,
                      float near, float far);

    // A field of view of 0 or less (or not a number) is taken as 1 degree.
    void setProjection(float fov, float near, float far) override;
};

// Same interface, but it has no projection of its own: setting one does nothing.
class OrthographicCamera final : public Camera {
public:
    OrthographicCamera(Scene3D *scene, int32_t width, int32_t height, int32_t followMode, float fov,
                       float near, float far);

    void setProjection(float fov, float near, float far) override;
};

} // namespace quillet
