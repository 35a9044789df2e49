#include "content/generator/PlayObjects.h"

#include <cmath>

namespace quillet::content {

namespace {

constexpr double kPi = 3.14159265358979323846;

Material3ds plain(const std::string &name, uint32_t colour, int shine = 0) {
    Material3ds material;
    material.name = name;
    material.diffuse = colour;
    material.ambient = colour;
    material.shininessStrength = shine;
    return material;
}

struct MeshBuilder {
    Object3ds object;
    uint16_t vertex(double x, double y, double z, double u = 0, double v = 0) {
        object.vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                                   static_cast<float>(u), static_cast<float>(v)});
        return static_cast<uint16_t>(object.vertices.size() - 1);
    }
    void face(uint16_t a, uint16_t b, uint16_t c) { object.faces.push_back({a, b, c}); }
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        face(a, b, c);
        face(a, c, d);
    }
};

Object3ds named(MeshBuilder &builder, const char *name, const char *material) {
    builder.object.name = name;
    builder.object.material = material;
    return builder.object;
}

// A sphere of latitude rings, faces outwards; u runs round, v from the bottom to the top.
Object3ds sphere(const char *name, const char *material, double radius, int slices, int stacks) {
    MeshBuilder mesh;
    for (int j = 0; j <= stacks; ++j) {
        const double phi = -kPi / 2 + kPi * j / stacks;
        for (int i = 0; i <= slices; ++i) {
            const double theta = 2 * kPi * i / slices;
            mesh.vertex(radius * std::cos(phi) * std::cos(theta), radius * std::cos(phi) * std::sin(theta),
                        radius * std::sin(phi), static_cast<double>(i) / slices,
                        static_cast<double>(j) / stacks);
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const auto a = static_cast<uint16_t>(j * (slices + 1) + i);
            const auto b = static_cast<uint16_t>(a + 1), c = static_cast<uint16_t>(a + slices + 2),
                       d = static_cast<uint16_t>(a + slices + 1);
            if (j > 0)
                mesh.face(a, b, c);
            if (j < stacks - 1)
                mesh.face(a, c, d);
        }
    return named(mesh, name, material);
}

// An upright cylinder (or cone with `topRadius` 0) from z0 to z1 with closed ends.
Object3ds cylinder(const char *name, const char *material, double radius, double topRadius, double z0,
                   double z1, int slices, double cx = 0, double cy = 0) {
    MeshBuilder mesh;
    for (int i = 0; i <= slices; ++i) {
        const double theta = 2 * kPi * i / slices;
        mesh.vertex(cx + radius * std::cos(theta), cy + radius * std::sin(theta), z0,
                    static_cast<double>(i) / slices, 0);
        mesh.vertex(cx + topRadius * std::cos(theta), cy + topRadius * std::sin(theta), z1,
                    static_cast<double>(i) / slices, 1);
    }
    for (int i = 0; i < slices; ++i) {
        const auto a = static_cast<uint16_t>(2 * i);
        mesh.quad(a, static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 3),
                  static_cast<uint16_t>(a + 1));
    }
    const uint16_t bottom = mesh.vertex(cx, cy, z0, 0.5, 0), top = mesh.vertex(cx, cy, z1, 0.5, 1);
    for (int i = 0; i < slices; ++i) {
        const auto a = static_cast<uint16_t>(2 * i);
        mesh.face(bottom, static_cast<uint16_t>(a + 2), a);
        if (topRadius > 0)
            mesh.face(top, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3));
    }
    return named(mesh, name, material);
}

// A flat arrow lying in the x-y plane at height z, pointing along -y (the way the ball is aimed).
Object3ds flatArrow(const char *name, const char *material, double from, double to, double halfWidth,
                    double z) {
    MeshBuilder mesh;
    const double neck = to + (from - to) * 0.35;
    const uint16_t a = mesh.vertex(-halfWidth * 0.45, -from, z), b = mesh.vertex(halfWidth * 0.45, -from, z);
    const uint16_t c = mesh.vertex(halfWidth * 0.45, -neck, z), d = mesh.vertex(-halfWidth * 0.45, -neck, z);
    const uint16_t e = mesh.vertex(-halfWidth, -neck, z), f = mesh.vertex(halfWidth, -neck, z),
                   tip = mesh.vertex(0, -to, z);
    // Seen from above (+z) every face winds counter-clockwise.
    mesh.quad(a, d, c, b);
    mesh.face(e, tip, f);
    return named(mesh, name, material);
}

} // namespace

std::vector<PlayObject> playObjects() {
    std::vector<PlayObject> objects;

    // The ball (radius 1 here; the game normalises the ball alone) and the aiming arrow before it.
    Model3ds ball;
    ball.materials = {plain("mtlBall", 0xF4F4F0, 60), plain("mtlArrow", 0xF0D020)};
    ball.objects.push_back(sphere("ball", "mtlBall", 1.0, 12, 8));
    ball.objects.push_back(flatArrow("arrow", "mtlArrow", 2.0, 12.0, 2.2, -0.9));
    objects.push_back({"ball.3ds", ball});

    // The flag: a pole 5 tall from the ground, the cloth at its top reaching out along +x.
    Model3ds flag;
    flag.materials = {plain("mtlPole", 0xF0F0F0), plain("mtlFlag", 0xE02020)};
    flag.materials[1].twoSided = true;
    flag.objects.push_back(cylinder("flagpole", "mtlPole", 0.05, 0.05, 0.0, 5.0, 6));
    MeshBuilder cloth;
    for (int i = 0; i <= 4; ++i) {
        const double x = 1.6 * i / 4;
        cloth.vertex(x, 0, 4.95, i / 4.0, 1);
        cloth.vertex(x, 0, 3.9, i / 4.0, 0);
    }
    for (int i = 0; i < 4; ++i) {
        const auto a = static_cast<uint16_t>(2 * i);
        cloth.quad(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                   static_cast<uint16_t>(a + 2));
    }
    flag.objects.push_back(named(cloth, "flag", "mtlFlag"));
    objects.push_back({"flag.3ds", flag});

    // The cup: a dark disc flush with the ground, radius 1 (0.5 in the world).
    Model3ds cup;
    cup.materials = {plain("mtlCup", 0x141414)};
    {
        MeshBuilder disc;
        const uint16_t centre = disc.vertex(0, 0, 0, 0.5, 0.5);
        for (int i = 0; i <= 16; ++i) {
            const double theta = 2 * kPi * i / 16;
            disc.vertex(std::cos(theta), std::sin(theta), 0, 0.5 + 0.5 * std::cos(theta),
                        0.5 + 0.5 * std::sin(theta));
        }
        for (int i = 0; i < 16; ++i)
            disc.face(centre, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(2 + i));
        cup.objects.push_back(named(disc, "cup", "mtlCup"));
    }
    objects.push_back({"cup.3ds", cup});

    // The tee peg: a short stem with a wider cup on top, half of it in the ground.
    Model3ds tee;
    tee.materials = {plain("mtlTeePeg", 0xF2F2F2)};
    tee.objects.push_back(cylinder("tee", "mtlTeePeg", 0.06, 0.06, -1.0, 0.6, 6));
    tee.objects.push_back(cylinder("teehead", "mtlTeePeg", 0.06, 0.22, 0.6, 1.0, 6));
    objects.push_back({"tee.3ds", tee});

    // The wind vane: an arrow with an upright fin on a short mast; the game turns it with the wind.
    Model3ds vane;
    vane.materials = {plain("mtlVane", 0xE03020), plain("mtlMast", 0xD8D8D8)};
    vane.materials[0].twoSided = true;
    {
        Object3ds arrow = flatArrow("vane", "mtlVane", -1.0, 1.0, 0.45, 0.6);
        vane.objects.push_back(arrow);
        MeshBuilder fin;
        const uint16_t a = fin.vertex(0, 1.0, 0.6), b = fin.vertex(0, 0.6, 0.6), c = fin.vertex(0, 1.0, 1.0);
        fin.face(a, b, c);
        vane.objects.push_back(named(fin, "fin", "mtlVane"));
        vane.objects.push_back(cylinder("mast", "mtlMast", 0.04, 0.04, -1.0, 0.6, 5));
    }
    objects.push_back({"vane.3ds", vane});

    // The golfer: one upright square facing along the line of aim; the game plays the character's frames on
    // it.
    Model3ds golfer;
    golfer.materials = {plain("mtlGolfer", 0xFFFFFF)};
    golfer.materials[0].twoSided = true;
    {
        MeshBuilder quad;
        const uint16_t a = quad.vertex(-1.9, 0, -1.9, 0, 0), b = quad.vertex(1.9, 0, -1.9, 1, 0),
                       c = quad.vertex(1.9, 0, 1.9, 1, 1), d = quad.vertex(-1.9, 0, 1.9, 0, 1);
        quad.quad(a, b, c, d);
        golfer.objects.push_back(named(quad, "golfer", "mtlGolfer"));
    }
    objects.push_back({"golfer.3ds", golfer});
    return objects;
}

} // namespace quillet::content
