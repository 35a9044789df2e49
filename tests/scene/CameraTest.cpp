/*
 * Checks the scene cameras against hand-worked integers, a small fixed-point projection and
 * step-by-step follow runs. The projection and view tests read a camera's derived values after its
 * setters have run, and pass world points through the view matrix and focal length to a pixel. The
 * follow tests attach a camera to a matrix by pointer, then call updateFollow once per frame and
 * watch eye, target and lag. Each test builds its own cameras, so no state passes between tests.
 */
#include "scene/Camera.h"

#include "base/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillet;

namespace {

std::string str(const Vec3 &v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

struct ScreenPoint {
    int32_t x, y;
};

// Projects a world point the way the fixed-point renderer does: 16.16 camera space, one integer
// division for the perspective scale.
ScreenPoint project(Camera &camera, const Vec3 &world) {
    const Vec3 c = transformPoint(camera.viewMatrix(), world);
    const int32_t cx = toFixed(c.x), cy = toFixed(c.y), cz = toFixed(c.z);
    const Viewport viewport = camera.getViewport();
    // The shifts cancel out: b is focal * 32 / z, cx >> 9 is x * 128, and the final >> 12 leaves x
    // * focal / z. With focal 289 and z 10, b is 2367488 / 2560 = 924. The depth must be at least
    // 1/256, or cz >> 8 becomes zero for a point just in front of the eye and the division fails.
    const int32_t b = (camera.focalLength() << 13) / (cz >> 8);
    // Camera y points up while screen rows count downwards, hence the minus on the second
    // coordinate.
    return {(viewport.width >> 1) + (((cx >> 9) * b) >> 12),
            (viewport.height >> 1) - (((cy >> 9) * b) >> 12)};
}

PerspectiveCamera makeCamera(int32_t width = 240, int32_t height = 320) {
    return PerspectiveCamera(nullptr, width, height, 0, 45.0f, 1.0f, 10000.0f);
}

} // namespace

TEST(CameraProjection, IntegerValues) {
    struct Case {
        float fov;
        int32_t width, height;
        int32_t tanHalfFov, minSide, aspect1024, focalLength;
    };
    // Results are truncated, not rounded. For 45 degrees on 240x320, tan(22.5°) * 1024 gives 424,
    // 240 * 1024 / 320 gives 768, and 120 * 1024 / 424 gives 289. Width 101 is halved to 50 first:
    // 50 * 1024 / 591 gives 86, where 50.5 would give 87.
    const Case cases[] = {
        {45.0f, 240, 320, 424, 240, 768, 289},   {45.0f, 320, 240, 424, 240, 1365, 289},
        {30.0f, 240, 320, 274, 240, 768, 448},   {0.0f, 240, 320, 8, 240, 768, 15360}, // taken as 1 degree
        {-20.0f, 240, 240, 8, 240, 1024, 15360}, {60.0f, 101, 480, 591, 101, 215, 86}, // odd side rounds down
    };
    for (const auto &c : cases) {
        PerspectiveCamera camera(nullptr, c.width, c.height, 0, c.fov, 1.0f, 10000.0f);
        EXPECT_EQ(camera.tanHalfFov(), c.tanHalfFov) << c.fov;
        EXPECT_EQ(camera.minSide(), c.minSide) << c.width;
        EXPECT_EQ(camera.aspect1024(), c.aspect1024) << c.width << "x" << c.height;
        EXPECT_EQ(camera.focalLength(), c.focalLength) << c.fov << " " << c.width;
        // The stored projection holds the corrected angle too, so 0 and -20 both read back as 1.
        EXPECT_EQ(camera.getProjection(), Projection(c.fov > 0 ? c.fov : 1.0f, 1.0f, 10000.0f));
        EXPECT_EQ(camera.getViewport(), Viewport(c.width, c.height));
    }

    // An empty viewport must yield zeros instead of dividing by its zero height.
    PerspectiveCamera empty(nullptr, 0, 0, 0, 45.0f, 1.0f, 100.0f);
    EXPECT_EQ(empty.aspect1024(), 0);
    EXPECT_EQ(empty.focalLength(), 0);
}

TEST(CameraProjection, OrthographicIgnoresProjection) {
    const auto camera = Camera::create(1, nullptr, 320, 240, 0, 45.0f, 1.0f, 10000.0f);
    ASSERT_NE(dynamic_cast<OrthographicCamera *>(camera.get()), nullptr);
    // The setter is accepted but changes nothing: the projection still equals a default one, while
    // the viewport below does update.
    camera->setProjection(60.0f, 2.0f, 50.0f);
    EXPECT_EQ(camera->getProjection(), Projection());
    EXPECT_EQ(camera->focalLength(), 0);
    camera->setViewport(100, 50);
    EXPECT_EQ(camera->getViewport(), Viewport(100, 50));
    EXPECT_EQ(camera->aspect1024(), 2048);
    EXPECT_NE(dynamic_cast<PerspectiveCamera *>(Camera::create(0, nullptr, 1, 1, 0, 45, 1, 2).get()),
              nullptr);
}

TEST(CameraView, RebuildsOnlyWhenMoved) {
    PerspectiveCamera camera = makeCamera();
    EXPECT_TRUE(camera.isViewDirty());
    // Reading the matrix is what clears the dirty flag. It is kept as a copy so that the later
    // rebuild can be compared with it.
    const Matrix first = camera.viewMatrix();
    EXPECT_FALSE(camera.isViewDirty());
    EXPECT_TRUE(
        nearlyEqual(transformPoint(first, Vec3(0, 0, 0)), Vec3(0, 0, 10), 0)); // default eye and target

    camera.setEye(camera.eye()); // the same eye still counts as a change
    EXPECT_TRUE(camera.isViewDirty());
    EXPECT_EQ(camera.viewMatrix(), first);

    camera.setUp(0, 3, 0);
    EXPECT_EQ(camera.up(), Vec3(0, 1, 0));
    camera.setTarget(5, 0, 0);
    // The viewMatrix call above cleared the flag, so only the up and target setters can have
    // raised it again.
    EXPECT_TRUE(camera.isViewDirty());
    EXPECT_TRUE(nearlyEqual(camera.viewMatrix() * camera.placementMatrix(), Matrix::identity(), 1e-5f));
}

TEST(CameraView, TargetLandsAtViewportCentreAndFieldOfViewAtTheSmallerSide) {
    struct Case {
        Vec3 eye, target, up;
        int32_t width, height;
    };
    const Case cases[] = {
        {Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 1, 0), 240, 320},
        {Vec3(30, 12, -5), Vec3(-4, 1, 20), Vec3(0, 1, 0), 320, 240},
        {Vec3(0, 60, 0), Vec3(0, 1, -0.1f), Vec3(0, 1, 0), 240, 240}, // nearly straight down
        {Vec3(-7, 2, 3), Vec3(-7.5f, 2.2f, 9), Vec3(0.3f, 1, 0), 480, 640},
    };
    for (const auto &c : cases) {
        PerspectiveCamera camera = makeCamera(c.width, c.height);
        camera.setEye(c.eye);
        camera.setTarget(c.target);
        camera.setUp(c.up);
        // Equality is exact, so rounding errors in the view matrix must vanish in toFixed. A cx of
        // just -1 stays -1 after >> 9, and with b at 924 it would land one pixel left of the
        // centre.
        const ScreenPoint centre = project(camera, c.target);
        EXPECT_EQ(centre.x, c.width / 2) << str(c.eye);
        EXPECT_EQ(centre.y, c.height / 2) << str(c.eye);

        // A point half the field of view to the right (portrait) or above (landscape) of the target
        // lands at the edge of the smaller side.
        const Matrix placement = camera.placementMatrix();
        // 22.5 is half the 45 degrees set in makeCamera, so the two must change together. In the
        // first case the distance is 10 and the reach 4.142; cx >> 9 is 530, 530 * 924 >> 12 is
        // 119, and the point lands at column 239, inside the tolerance of 2 around 240.
        const float reach = length(c.target - c.eye) * std::tan(22.5f * 3.14159265f / 180);
        const bool portrait = c.width <= c.height;
        const Vec3 edge =
            c.target + transformVector(placement, portrait ? Vec3(reach, 0, 0) : Vec3(0, reach, 0));
        const ScreenPoint atEdge = project(camera, edge);
        if (portrait) {
            EXPECT_NEAR(atEdge.x, c.width, 2) << str(c.eye);
            EXPECT_NEAR(atEdge.y, c.height / 2, 1) << str(c.eye);
        } else {
            EXPECT_NEAR(atEdge.x, c.width / 2, 1) << str(c.eye);
            EXPECT_NEAR(atEdge.y, 0, 2) << str(c.eye);
        }
    }
}

TEST(CameraFollow, ChaseConvergesWithLagAndNeverOvershoots) {
    struct Case {
        float lag, amount;
        Vec3 start;
    };
    const Case cases[] = {
        {50.0f, 0.04f, Vec3(0, 0, -10)},
        {0.0f, 0.04f, Vec3(40, 9, 3)},
        {90.0f, 0.04f, Vec3(-300, 50, 200)},
        {50.0f, 0.0f, Vec3(5, 5, 5)},
    };
    for (const auto &c : cases) {
        const Matrix ball = Matrix::fromTranslation(Vec3(3, 1, 8)) * Matrix::rotationY(0.7f);
        PerspectiveCamera camera = makeCamera();
        camera.setEye(c.start);
        // A tilted up vector, so that the check after the first frame shows the chase putting it
        // back upright.
        camera.setUp(1, 1, 0);
        camera.follow(Camera::kFollowChase, &ball, 15.0f, c.lag, Vec3(0, 0.1f, -1.0f), Vec3(0, 2.5f, 0));
        EXPECT_FLOAT_EQ(length(camera.direction()), 1.0f);
        // The direction goes through the whole ball matrix, so the goal turns with the ball as
        // well as moving with it.
        const Vec3 goal = transformPoint(ball, camera.direction() * 15.0f);
        const Vec3 way = goal - c.start;

        float previous = length(way);
        for (int frame = 0; frame < 400; ++frame) {
            // Read before the update, which may change the lag after using it. A lag of 90 makes
            // the first step cover a tenth of the way.
            const float lagBefore = camera.lag();
            camera.updateFollow(c.amount);
            const Vec3 eye = camera.eye();
            if (frame == 0) {
                // The first step covers (100 - lag) percent of the way.
                EXPECT_TRUE(nearlyEqual(eye, c.start + way * (1 - lagBefore * 0.01f), 1e-3f)) << str(eye);
                // The ball's position (3, 1, 8) plus the offset (0, 2.5, 0): the target gets there
                // at once, without lag.
                EXPECT_EQ(camera.target(), Vec3(3, 3.5f, 8));
                EXPECT_EQ(camera.up(), Vec3(0, 1, 0));
            }
            const float left = length(goal - eye);
            ASSERT_LE(left, previous + 1e-4f) << "frame " << frame << " lag " << c.lag;
            // The dot product turns negative once the eye has passed the goal.
            ASSERT_GE(dot(goal - eye, way), -1e-3f) << "overshot at frame " << frame << " lag " << c.lag;
            // The cross product is zero while the eye stays on the straight line from start to
            // goal. It grows with the length of the way, so the tolerance scales with its square.
            ASSERT_LE(length(cross(eye - c.start, way)), 1e-3f * lengthSquared(way) + 1e-3f) << frame;
            // A lag below 0 would step past the goal and one above 100 would step backwards.
            ASSERT_GE(camera.lag(), 0.0f);
            ASSERT_LE(camera.lag(), 100.0f);
            previous = left;
        }
        EXPECT_LT(previous, 1e-3f) << "lag " << c.lag;
    }
}

TEST(CameraFollow, ChaseLagAdaptsToTheDistance) {
    struct Case {
        Vec3 start;
        float amount;
        int expected; // sign of the change of lag after one frame
    };
    const Case cases[] = {
        {Vec3(0, 0, -500), 0.04f, -1}, // far behind: catches up faster
        {Vec3(0, 2.5f, 0), 0.04f, +1}, // on the target: too close, slows down
        {Vec3(0, 0, -500), 0.0f, 0},   // no time passed: the lag stays at its base
    };
    for (const auto &c : cases) {
        const Matrix ball = Matrix::identity();
        PerspectiveCamera camera = makeCamera();
        camera.setEye(c.start);
        camera.follow(Camera::kFollowChase, &ball, 15.0f, 40.0f, Vec3(0, 0, -1), Vec3(0, 2.5f, 0));
        // The sign must hold for several frames. From z -500 at lag 40, the first step leaves 40
        // percent of the 485 units to the goal at -15, so the eye is at -209, still far beyond the
        // distance of 15.
        for (int frame = 0; frame < 3; ++frame) {
            camera.updateFollow(c.amount);
            const float change = camera.lag() - camera.baseLag();
            EXPECT_EQ((change > 0) - (change < 0), c.expected) << str(c.start) << " frame " << frame;
        }
    }
    // The game drops the lag to snap the camera onto its goal at the next frame.
    const Matrix ball = Matrix::fromTranslation(Vec3(10, 0, 0));
    PerspectiveCamera camera = makeCamera();
    camera.follow(Camera::kFollowChase, &ball, 15.0f, 98.0f, Vec3(0, 0, -1));
    // This must come after follow, which sets the lag to 98; with that the next frame would cover
    // only 2 percent of the way.
    camera.setLag(0);
    camera.updateFollow(0.04f);
    EXPECT_TRUE(nearlyEqual(camera.eye(), Vec3(10, 0, -15), 1e-5f));
    EXPECT_EQ(camera.target(), Vec3(10, 0, 0));
}

TEST(CameraFollow, StayAndLookKeepsItsPosition) {
    Matrix ball = Matrix::fromTranslation(Vec3(1, 2, 3));
    PerspectiveCamera camera = makeCamera();
    camera.setEye(7, 8, 9);
    camera.follow(Camera::kFollowAim, &ball, 150.0f, 0.0f, Vec3(0, 0, 4), Vec3(0, 1, 0));
    EXPECT_EQ(camera.direction(), Vec3(0, 0, 4)); // aim directions are kept as given
    for (int frame = 0; frame < 20; ++frame) {
        // The matrix is changed in place and the camera sees it through the pointer given to
        // follow, so it must outlive the following.
        setTranslation(ball, Vec3(1.0f + frame, 2, 3.0f - frame));
        camera.updateFollow(0.04f);
        EXPECT_EQ(camera.eye(), Vec3(7, 8, 9));
        // The target is ball position plus direction plus offset: at frame 0, z is 3 + 4 = 7 and y
        // is 2 + 1 = 3. The distance of 150 plays no part.
        EXPECT_EQ(camera.target(), Vec3(1.0f + frame, 3, 7.0f - frame));
    }
}

TEST(CameraFollow, DetachedAndUnknownModesDoNothing) {
    Matrix ball = Matrix::fromTranslation(Vec3(1, 2, 3));
    PerspectiveCamera camera = makeCamera();
    camera.updateFollow(0.04f); // nothing followed yet
    EXPECT_EQ(camera.eye(), Vec3(0, 0, -10));

    camera.follow(Camera::kFollowChase, &ball, 15.0f, 50.0f, Vec3(0, 0, -1));
    camera.updateFollow(0.04f);
    camera.follow(Camera::kFollowNone, &ball, 99.0f, 7.0f, Vec3(1, 0, 0));
    EXPECT_EQ(camera.followed(), nullptr);
    EXPECT_EQ(camera.distance(), 15.0f); // nothing else changes
    const Vec3 eye = camera.eye(), target = camera.target();
    setTranslation(ball, Vec3(50, 0, 0));
    camera.updateFollow(0.04f);
    EXPECT_EQ(camera.eye(), eye);
    EXPECT_EQ(camera.target(), target);

    for (int32_t mode : {0, 1, 3, 4, 6, 7, 12}) {
        // With lag 0 a working chase would jump straight to the moved ball, so an unchanged eye
        // shows that the mode is stored but not acted on.
        camera.follow(mode, &ball, 15.0f, 0.0f, Vec3(0, 0, -1));
        camera.updateFollow(0.04f);
        EXPECT_EQ(camera.followMode(), mode);
        EXPECT_EQ(camera.eye(), eye) << mode;
        EXPECT_EQ(camera.target(), target) << mode;
    }
}
