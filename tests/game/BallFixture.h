#pragma once
// A ball on made-up ground: a hole model of a few large flat or sloping pieces, each its own kind of
// ground, a collision grid over it as the game builds one, and a page stand-in that records what the
// ball asks of it.

#include "game/Ball.h"
#include "game/BallOwner.h"
#include "game/GridGround.h"
#include "image/ImageCache.h"
#include "scene/CollisionGrid.h"
#include "scene/Scene3D.h"
#include "tests/scene/CollisionTerrain.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace balltest {

using namespace quillet;

inline constexpr float kBallRadius = 0.5f;
inline constexpr float kSpan = 1000.0f; // each piece runs from -kSpan to kSpan

// One piece of ground: the plane y = height + slope * z over x in [x0, x1], z in [-kSpan, kSpan].
struct Piece {
    const char16_t *kind;
    float x0 = -kSpan, x1 = kSpan;
    float height = 0.0f;
    float slope = 0.0f;
};

struct Ground {
    explicit Ground(std::vector<Piece> pieces) : model(std::make_unique<Group3D>()) {
        for (const Piece &p : pieces) {
            Mesh &mesh = model->addMesh(p.kind, std::make_unique<Mesh>());
            testterrain::MeshMaker maker(mesh);
            auto at = [&](float x, float z) { return Vec3(x, p.height + p.slope * z, z); };
            maker.upward(at(p.x0, -kSpan), at(p.x1, -kSpan), at(p.x1, kSpan));
            maker.upward(at(p.x0, -kSpan), at(p.x1, kSpan), at(p.x0, kSpan));
        }
        model->prepareMeshes(true);
        grid = CollisionGrid::build(*model, GridMode::Projection, 50, 1, 50,
                                    NameFilters{std::nullopt, u"outer woods"});
        grid.firstHit = true;
    }

    std::unique_ptr<Group3D> model;
    CollisionGrid grid;
};

// The page as the ball sees it; every request is counted or recorded.
class FakeOwner : public BallOwner {
public:
    explicit FakeOwner(CollisionGrid &grid) : ground(grid) {}

    GroundHit groundAt(const Vec3 &point) override { return ground.at(point); }
    bool outOfBounds(const Vec3 &point) override { return !ground.at(point).found(); }
    Vec3 cupPosition() const override { return cup; }
    Vec3 teePosition() const override { return tee; }
    bool teeShown() const override { return teeVisible; }
    float teeRadius() const override { return teeRaise; }
    int32_t wind() const override { return windSpeed; }
    float windAngle() const override { return windHeading; }
    float stopFactor() const override { return stop; }
    int32_t club() const override { return selectedClub; }
    int32_t stroke() const override { return selectedStroke; }
    bool playerFinished() const override { return finished; }
    void finishPlayer() override {
        finished = true;
        ++count[u"finish"];
    }
    void cameraToAiming() override { ++count[u"aimCamera"]; }
    void cameraToCup() override { ++count[u"cupCamera"]; }
    void playSound(std::u16string_view name, bool) override { ++count[std::u16string(name)]; }
    void ballPlaced() override { ++count[u"placed"]; }
    void ballLaunched() override { ++count[u"launched"]; }
    void waterHazard() override { ++count[u"water"]; }
    float recordRestingPlace(const Vec3 &) override { return travelled; }
    void showExpression(int32_t e) override { expressions.push_back(e); }
    void showMessage(std::u16string_view text, std::u16string_view tag) override {
        messages.push_back({std::u16string(text), std::u16string(tag)});
    }
    void ballAtRest() override { ++count[u"rest"]; }

    int counted(const std::u16string &what) const {
        const auto found = count.find(what);
        return found == count.end() ? 0 : found->second;
    }

    GridGround ground;
    Vec3 cup = Vec3(0.0f, 0.0f, 0.0f);
    Vec3 tee = Vec3(0.0f, 0.0f, -150.0f);
    bool teeVisible = true;
    float teeRaise = 0.3f;
    int32_t windSpeed = 0;
    float windHeading = 0.0f;
    float stop = 1.0f;
    int32_t selectedClub = 0, selectedStroke = 0;
    bool finished = false;
    float travelled = 100.0f;
    std::map<std::u16string, int> count;
    std::vector<int32_t> expressions;
    struct Message {
        std::u16string text, tag;
    };
    std::vector<Message> messages;
};

// "grpBall": a small octahedron "ball" and a flat "arrow", with a light in the scene.
inline std::unique_ptr<Group3D> makeBallGroup() {
    auto group = std::make_unique<Group3D>();
    Mesh &ball = group->addMesh(u"ball", std::make_unique<Mesh>());
    const float r = kBallRadius;
    const Vec3 corners[6] = {Vec3(r, 0, 0),  Vec3(-r, 0, 0), Vec3(0, r, 0),
                             Vec3(0, -r, 0), Vec3(0, 0, r),  Vec3(0, 0, -r)};
    for (const Vec3 &c : corners)
        ball.addVertex(c.x, c.y, c.z);
    const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                             {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    for (const auto &f : faces)
        ball.addFace(f[0], f[1], f[2]);
    ball.material = &group->addMaterial(u"ballMtl", std::make_unique<Material>());
    Mesh &arrow = group->addMesh(u"arrow", std::make_unique<Mesh>());
    arrow.addVertex(-0.2f, 0, 0);
    arrow.addVertex(0.2f, 0, 0);
    arrow.addVertex(0, 0, 3.0f);
    arrow.addFace(0, 1, 2);
    arrow.material = &group->addMaterial(u"arrowMtl", std::make_unique<Material>());
    group->radius = kBallRadius;
    return group;
}

// A ball over |grid| with the shadow picture from |shadowFolder|, in a scene lit along |light|.
struct BallRig {
    BallRig(CollisionGrid &grid, std::u16string_view shadowFolder, Vec3 light)
        : owner(grid), scene(Scene3D::create(0, 0, 240, 320, 0, nullptr)) {
        scene->addLight(u"directionalLight", Light::make(light, 0xFFFFFF));
        auto made = makeBallGroup();
        group = made.get();
        scene->addNode(u"grpBall", std::move(made));
        ball = std::make_unique<Ball>(*group, *scene, images, owner, shadowFolder);
    }

    // A moving ball at |p| with velocity |v|, flying or on the ground.
    void launchAt(const Vec3 &p, const Vec3 &v, bool flying) {
        ball->location = p;
        ball->previousPosition = p;
        ball->velocity = v;
        ball->isStill = false;
        ball->isInTheAir = flying;
    }

    FakeOwner owner;
    ImageCache images;
    std::unique_ptr<Scene3D> scene;
    Group3D *group = nullptr;
    std::unique_ptr<Ball> ball;
};

} // namespace balltest
