/*
 * Paints a course's pictures from code: ground textures, the woods wall, tree sprites, the sky and
 * horizon, the ball's shadow, sand splash frames and a map of a hole. Most painters seed a random
 * generator, build layered tiling noise from it, and then set pixels row by row with a style
 * colour made lighter or darker. Sprites are built by painting over: trunks first, leaves on top.
 * The random numbers are drawn in sequence, so adding, removing or moving one draw changes
 * whatever is painted after it.
 */
#include "content/generator/Textures.h"

#include "content/generator/GifWriter.h"
#include "content/generator/Rng.h"

#include <algorithm>
#include <cmath>

namespace quillet::content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Value noise on a lattice that repeats every `period` cells, so pictures made of it tile.
class TileNoise {
public:
    // The lattice gets one random value per cell, filled row by row.
    TileNoise(int periodX, int periodY, Rng &rng)
        : px(periodX), py(periodY), values(static_cast<size_t>(px) * py) {
        for (double &value : values)
            value = rng.unit();
    }
    // u, v in tile units: one unit is one repeat of the picture.
    double at(double u, double v) const {
        // With a period of 4, u = 0.95 gives x = 3.8, which lies between column 3 and column 4;
        // column 4 wraps to column 0, so the right edge runs smoothly into the left one.
        const double x = u * px, y = v * py;
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double tx = ease(x - fx), ty = ease(y - fy);
        const double a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1),
                     d = lattice(ix + 1, iy + 1);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }

private:
    // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease; a plain
    // linear blend would show the lattice lines.
    static double ease(double t) { return t * t * (3 - 2 * t); }
    double lattice(int x, int y) const {
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again: with a period of 4, -1 becomes 3.
        x = ((x % px) + px) % px;
        y = ((y % py) + py) % py;
        return values[static_cast<size_t>(y) * px + x];
    }
    // These must stay declared before values, because members are initialised in declaration order
    // and the size of values is computed from them.
    int px, py;
    std::vector<double> values;
};

// Several octaves of tileable noise, about 0..1.
class Fractal {
public:
    // Each octave doubles the number of cells, so a base of 4 with 4 octaves gives 4, 8, 16 and
    // 32, all of which still repeat over one tile. An aspect above 1 leaves fewer rows than
    // columns; the floor of 1 prevents a remainder by zero in the lattice.
    Fractal(int basePeriod, int octaves, Rng &rng, int aspect = 1) {
        for (int i = 0; i < octaves; ++i)
            layers.emplace_back(basePeriod << i, std::max(1, (basePeriod << i) / aspect), rng);
    }
    double at(double u, double v) const {
        double sum = 0, weight = 0, amplitude = 1;
        for (const TileNoise &layer : layers) {
            sum += layer.at(u, v) * amplitude;
            weight += amplitude;
            amplitude *= 0.5;
        }
        // Dividing by the summed weights (1.875 for four octaves) keeps the result within the
        // range of a single layer, however many there are.
        return sum / weight;
    }

private:
    std::vector<TileNoise> layers;
};

// The salt separates the random streams within one course. Adding it modulo 2^64 means that two
// different salts never give the same seed for the same course.
uint64_t seedOf(const CourseStyle &style, uint64_t salt) {
    return style.seed * 0x100000001B3ull + salt;
}

// Slow patches and per-pixel speckle both scale with variation. At 0.22 the speckle shifts the
// brightness by up to 0.11 and the patches, for noise from 0 to 1, by up to 0.176 either way. The
// noise takes its draws before the speckle does.
Picture grass(uint32_t base, int size, double variation, uint64_t seed) {
    Rng rng(seed);
    const Fractal patches(4, 4, rng);
    Picture picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double n = patches.at(static_cast<double>(x) / size, static_cast<double>(y) / size);
            const double speckle = rng.range(-1, 1) * variation * 0.5;
            picture.at(x, y) = shade(base, 1.0 + (n - 0.5) * variation * 1.6 + speckle);
        }
    }
    return picture;
}

// Light and dark bands of mowing across v.
void mowBands(Picture &picture, int bands, double light, double dark) {
    // Each band is one light and dark pair, a full sine period, so bands must be a whole number
    // for the picture to tile: 2 bands over 128 rows repeat every 64 rows. The steep slope of 6
    // saturates where the sine passes a sixth either way, leaving only a narrow soft edge.
    for (int y = 0; y < picture.height; ++y) {
        const double phase = static_cast<double>(y) * bands / picture.height;
        const double t = 0.5 + 0.5 * std::sin(phase * 2 * kPi);
        const double edge = std::clamp((t - 0.5) * 6.0 + 0.5, 0.0, 1.0); // soft-edged square wave
        const double factor = dark + (light - dark) * edge;
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = shade(picture.at(x, y), factor);
    }
}

void disc(Picture &picture, double cx, double cy, double r, uint32_t colour, bool wrapX) {
    // The casts cut towards zero, so one pixel is added on each side to cover the rounding; the
    // distance test on pixel centres then decides the real shape.
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy > r * r)
                continue;
            if (wrapX && y >= 0 && y < picture.height)
                picture.wrap(x, y) = colour;
            else if (picture.inside(x, y))
                picture.at(x, y) = colour;
        }
    }
}

// A leafy crown: overlapping discs lit from the upper left, with speckles of light and shade.
void crown(Picture &picture, double cx, double cy, double rx, double ry, uint32_t dark, uint32_t light,
           Rng &rng, bool wrapX) {
    // Bigger crowns get more blobs: radii of 28 and 22 give 9 + 15 = 24.
    const int blobs = 9 + static_cast<int>(rx * ry / 40);
    for (int i = 0; i < blobs; ++i) {
        // The square root spreads the blob centres evenly over the ellipse; without it they would
        // crowd towards the middle.
        const double angle = rng.range(0, 2 * kPi), reach = std::sqrt(rng.unit());
        const double bx = cx + std::cos(angle) * rx * 0.62 * reach,
                     by = cy + std::sin(angle) * ry * 0.62 * reach;
        const double r = std::min(rx, ry) * rng.range(0.32, 0.5);
        for (int y = static_cast<int>(by - r) - 1; y <= static_cast<int>(by + r) + 1; ++y) {
            for (int x = static_cast<int>(bx - r) - 1; x <= static_cast<int>(bx + r) + 1; ++x) {
                const double dx = x + 0.5 - bx, dy = y + 0.5 - by;
                if (dx * dx + dy * dy > r * r)
                    continue;
                // Lighter towards the top left of each blob and of the whole crown.
                const double lit = std::clamp(0.55 - (dx + dy) / (2.8 * r) - (y - cy) / (3.0 * ry), 0.0, 1.0);
                // Where blobs overlap, the later one replaces the earlier one's pixels, so its lit
                // edge stands out against the blob beneath and gives the crown its leafy relief.
                const uint32_t colour = shade(mix(dark, light, lit), rng.range(0.86, 1.1));
                if (wrapX && y >= 0 && y < picture.height)
                    picture.wrap(x, y) = colour;
                else if (picture.inside(x, y))
                    picture.at(x, y) = colour;
            }
        }
    }
}

// A conifer: stacked triangles that narrow to the top.
void conifer(Picture &picture, double cx, double top, double bottom, double halfWidth, uint32_t dark,
             uint32_t light, Rng &rng, bool wrapX) {
    const int tiers = 5;
    const double span = bottom - top;
    for (int tier = 0; tier < tiers; ++tier) {
        // Tiers start span / 6.5 apart but are 2.2 such steps tall, so they overlap and leave no
        // gaps. From 2 to 56 the first tier covers about 2 to 20.3 and the second starts near
        // 10.3. The last ends near 53.5, a little short of bottom.
        const double tierTop = top + span * tier / (tiers + 1.5);
        const double tierBottom = top + span * (tier + 2.2) / (tiers + 1.5);
        const double tierHalf = halfWidth * (0.35 + 0.65 * (tier + 1) / tiers);
        for (int y = static_cast<int>(tierTop); y <= static_cast<int>(tierBottom); ++y) {
            const double t = (y - tierTop) / std::max(1.0, tierBottom - tierTop);
            const double half = tierHalf * t;
            for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x) {
                // The divisor is at least 1 because half shrinks to zero at a tier's tip. Colours
                // run from light on the left to dark on the right, and darken further down the
                // tier.
                const double side = (x - cx) / std::max(1.0, half);
                const uint32_t colour =
                    shade(mix(light, dark, std::clamp(0.5 + side * 0.5 + t * 0.3, 0.0, 1.0)),
                          rng.range(0.85, 1.08));
                if (wrapX && y >= 0 && y < picture.height)
                    picture.wrap(x, y) = colour;
                else if (picture.inside(x, y))
                    picture.at(x, y) = colour;
            }
        }
    }
}

// Call this before painting leaves, so that the crown or needles cover the trunk's upper end. The
// left half is lit and the right half shaded, matching the light on the foliage.
void trunk(Picture &picture, double cx, double top, double bottom, double halfWidth, uint32_t colour) {
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
        for (int x = static_cast<int>(cx - halfWidth); x <= static_cast<int>(cx + halfWidth); ++x)
            if (picture.inside(x, y))
                picture.at(x, y) = shade(colour, x < cx ? 1.1 : 0.85);
}

} // namespace

static Picture mowedGrass(uint32_t base, int size, double variation, uint64_t seed, double light,
                          double dark) {
    // The bands are multiplied into the finished grass, so its patches and speckle stay visible in
    // both the light and the dark stripes.
    Picture picture = grass(base, size, variation, seed);
    mowBands(picture, 2, light, dark);
    return picture;
}

Picture fairwayTexture(const CourseStyle &style) {
    return mowedGrass(style.fairway, 128, 0.12, seedOf(style, 1), 1.09, 0.92);
}

// Both the grain and the stripe contrast are weaker than on the fairway: the factors differ by
// 0.09 here and by 0.17 there.
Picture greenTexture(const CourseStyle &style) {
    return mowedGrass(style.green, 128, 0.07, seedOf(style, 2), 1.05, 0.96);
}

Picture teeTexture(const CourseStyle &style) {
    return mowedGrass(style.tee, 64, 0.09, seedOf(style, 3), 1.06, 0.95);
}

Picture roughTexture(const CourseStyle &style) {
    Picture picture = grass(style.rough, 128, 0.22, seedOf(style, 4));
    Rng rng(seedOf(style, 5));
    // Tufts: short upright strokes of lighter and darker blades.
    for (int i = 0; i < 900; ++i) {
        // Strokes wrap at the edges, so one starting near the top continues at the bottom and the
        // tile shows no seam. Overlapping strokes multiply: a light one over a dark one gives 1.22
        // * 0.74, about 0.9.
        const int x = rng.below(128), y = rng.below(128), length = 2 + rng.below(3);
        const double factor = rng.unit() < 0.5 ? 1.22 : 0.74;
        for (int k = 0; k < length; ++k)
            picture.wrap(x, y - k) = shade(picture.wrap(x, y - k), factor);
    }
    return picture;
}

// A collar of grass cut between the fairway's and the green's, without stripes.
Picture fringeTexture(const CourseStyle &style) {
    return grass(style.fringe, 64, 0.08, seedOf(style, 11));
}

// The land beyond the woods: the rough's grass, duller and coarser, so the course's edge reads.
Picture outerTexture(const CourseStyle &style) {
    // This is the largest variation passed to grass here, against 0.22 for the rough.
    return grass(style.outer, 64, 0.3, seedOf(style, 12));
}

Picture sandTexture(const CourseStyle &style) {
    Rng rng(seedOf(style, 6));
    const Fractal ripples(3, 3, rng);
    Picture picture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double n = ripples.at(x / 64.0, y / 64.0);
            // For noise from 0 to 1 the brightness stays between 0.87 and 1.11, half of that
            // spread coming from the single grains.
            picture.at(x, y) = shade(style.sand, 0.93 + n * 0.12 + rng.range(-0.06, 0.06));
        }
    return picture;
}

Picture waterTexture(const CourseStyle &style) {
    Rng rng(seedOf(style, 7));
    const Fractal depth(2, 3, rng);
    Picture picture(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const double u = x / 128.0, v = y / 128.0;
            // Integer frequencies keep the ripples seamless across the tile.
            const double ripple = std::sin(2 * kPi * (3 * u + 5 * v)) * 0.5 +
                                  std::sin(2 * kPi * (7 * u - 2 * v)) * 0.3 +
                                  std::sin(2 * kPi * (11 * v + u)) * 0.2;
            // The three ripple weights add up to 1, so ripple stays within -1 and 1 and moves the
            // brightness by at most 0.05; the broad depth noise does most of the shading.
            double factor = 0.9 + depth.at(u, v) * 0.2 + ripple * 0.05;
            uint32_t colour = shade(style.water, factor);
            // Only the crests get a glint, fading in from nothing at 0.82 to at most 0.45 at a
            // ripple of 1.
            if (ripple > 0.82)
                colour = mix(colour, 0xE8F0FF, (ripple - 0.82) * 2.5);
            picture.at(x, y) = colour;
        }
    }
    return picture;
}

Picture bankTexture(const CourseStyle &style) {
    Rng rng(seedOf(style, 8));
    const Fractal mud(4, 3, rng);
    Picture picture = grass(style.bank, 64, 0.18, seedOf(style, 9));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double n = mud.at(x / 64.0, y / 64.0);
            // Mud shows only where the noise passes 0.55 and thickens from there without a hard
            // rim: 0.65 mixes in 30 percent, and about 0.88 covers the grass fully.
            if (n > 0.55)
                picture.at(x, y) = mix(picture.at(x, y), 0x6A5634, std::min(1.0, (n - 0.55) * 3.0));
        }
    return picture;
}

Picture woodsTexture(const CourseStyle &style) {
    Rng rng(seedOf(style, 10));
    Picture picture(128, 64, kTransparent);
    const bool conifers = style.horizon == Horizon::Mountains;
    // Back row darker and taller, front row lighter and lower: the wall reads as depth.
    for (int row = 0; row < 2; ++row) {
        const uint32_t dark = row == 0 ? shade(style.woodsDark, 0.8) : style.woodsDark;
        const uint32_t light = row == 0 ? shade(style.woodsLight, 0.8) : style.woodsLight;
        const int count = row == 0 ? 9 : 11;
        for (int i = 0; i < count; ++i) {
            // Each tree stands in its own slot, shifted by up to 0.8 of the slot's width, which
            // keeps the spacing uneven without large holes. Trees near the right edge spill over
            // it, so they are painted with wrapping on to keep the wall seamless.
            const double cx = (i + rng.range(0.0, 0.8)) * 128.0 / count;
            const double top = row == 0 ? rng.range(2, 14) : rng.range(14, 28);
            if (conifers || rng.unit() < 0.25)
                conifer(picture, cx, top, 64, rng.range(7, 11), dark, light, rng, true);
            else
                crown(picture, cx, top + 16, rng.range(9, 13), 17, dark, light, rng, true);
        }
    }
    // Below the first leaves of each column the wall is closed: gaps between crowns are deep shade, and the
    // lowest rows are undergrowth, so nothing behind the wall shows through it.
    for (int x = 0; x < 128; ++x) {
        bool leaves = false;
        for (int y = 0; y < 64; ++y) {
            // Once a column has met its first leaf the flag stays set, so pixels above the
            // treetops remain transparent and every gap below is filled. Rows 57 to 63 are
            // repainted even where trees already stand.
            leaves = leaves || picture.at(x, y) != kTransparent;
            if ((leaves && picture.at(x, y) == kTransparent) || y > 56)
                picture.at(x, y) = shade(style.woodsDark, rng.range(0.55, 0.85));
        }
    }
    return picture;
}

Picture treePicture(TreeKind kind, uint64_t seed) {
    Rng rng(seed);
    const uint32_t bark = 0x5A4028;
    switch (kind) {
    case TreeKind::Oak: {
        // Wrapping is off for the single trees: leaves reaching past the edge are cut off there
        // instead of reappearing on the other side.
        Picture picture(64, 64, kTransparent);
        trunk(picture, 32, 34, 64, 3, bark);
        crown(picture, 32, 25, 28, 22, 0x1E4A14, 0x5C9432, rng, false);
        return picture;
    }
    case TreeKind::Birch: {
        Picture picture(32, 64, kTransparent);
        trunk(picture, 16, 30, 64, 2, 0xE4E0D4);
        for (int y = 32; y < 64; y += 5)
            picture.at(15, y) = picture.at(16, y) = 0x303030;
        // The crown goes on after the bark marks, so it can hide the upper ones and leave the rest
        // on the bare trunk.
        crown(picture, 16, 22, 13, 20, 0x3E6A1E, 0x9CC450, rng, false);
        return picture;
    }
    case TreeKind::Pine: {
        Picture picture(32, 64, kTransparent);
        trunk(picture, 16, 50, 64, 2, bark);
        conifer(picture, 16, 2, 56, 15, 0x123A1E, 0x3E7A3A, rng, false);
        return picture;
    }
    case TreeKind::Fir: {
        Picture picture(32, 64, kTransparent);
        trunk(picture, 16, 54, 64, 1.5, bark);
        conifer(picture, 16, 0, 60, 12, 0x0E2E22, 0x2E5E46, rng, false);
        // Light on the needles just inside each tier's upper edge; the edge itself keeps the tree's
        // own greens, so no pale dots ring the silhouette against the sky.
        for (int y = 60; y >= 2; --y)
            for (int x = 1; x < 31; ++x)
                if (picture.at(x, y) != kTransparent && picture.at(x, y - 1) != kTransparent &&
                    picture.at(x, y - 2) == kTransparent && picture.at(x - 1, y) != kTransparent &&
                    picture.at(x + 1, y) != kTransparent && rng.unit() < 0.5)
                    picture.at(x, y) = mix(picture.at(x, y), 0x8CB89A, 0.6);
        return picture;
    }
    case TreeKind::Bush: {
        Picture picture(64, 32, kTransparent);
        crown(picture, 32, 18, 29, 13, 0x24481A, 0x6A9A3A, rng, false);
        return picture;
    }
    case TreeKind::Gorse: {
        Picture picture(64, 32, kTransparent);
        crown(picture, 32, 19, 29, 12, 0x2E4A1C, 0x667E30, rng, false);
        for (int i = 0; i < 110; ++i) {
            const int x = 4 + rng.below(56), y = 8 + rng.below(22);
            // Only pixels that already hold leaves turn yellow, so no blossom floats outside the
            // bush.
            if (picture.at(x, y) != kTransparent)
                picture.at(x, y) = rng.unit() < 0.5 ? 0xF0D020 : 0xE0B010;
        }
        return picture;
    }
    }
    // Reached only by a kind that no case above handles; the caller then gets an empty sprite.
    return Picture(32, 32, kTransparent);
}

Picture skyPicture(const CourseStyle &style) {
    Rng rng(seedOf(style, 11));
    const Fractal clouds(6, 5, rng, 2);
    Picture picture(512, 160);
    for (int y = 0; y < 160; ++y) {
        const double t = y / 159.0;
        // Squaring t holds the top colour for longer: halfway down, only a quarter of the horizon
        // colour is mixed in.
        const uint32_t sky = mix(style.skyTop, style.skyBottom, t * t);
        for (int x = 0; x < 512; ++x) {
            // Clouds thicken towards the middle of the sky and thin out near the horizon haze.
            const double n = clouds.at(x / 512.0, y / 320.0);
            // Noise below 0.52 leaves clear sky, and full cover starts at about 0.83. The sine is
            // zero at the top row, peaks near row 61 and is back to zero from about row 123.
            const double amount =
                std::clamp((n - 0.52) * 3.2, 0.0, 1.0) * std::sin(std::min(1.0, t * 1.3) * kPi);
            // The densest noise turns greyish, which gives thick clouds a shaded core and leaves
            // their edges white.
            const uint32_t cloud = mix(0xFFFFFF, 0xC8CCD8, std::clamp((n - 0.6) * 3.0, 0.0, 1.0));
            picture.at(x, y) = mix(sky, cloud, amount);
        }
    }
    return picture;
}

Picture landscapePicture(const CourseStyle &style) {
    Rng rng(seedOf(style, 12));
    // Each skyline reads its noise along one fixed v, so the height depends on u alone and the
    // strip's right end meets its left end.
    const Fractal far(4, 4, rng, 1), near(7, 3, rng, 1);
    Picture picture(512, 64, kTransparent);
    for (int x = 0; x < 512; ++x) {
        const double u = x / 512.0;
        // Stretch the noise's narrow middle range into a skyline with real peaks and saddles.
        auto skyline = [](double n) { return std::clamp((n - 0.5) * 2.6 + 0.5, 0.0, 1.0); };
        double farTop, nearTop;
        uint32_t farColour, nearColour;
        switch (style.horizon) {
        case Horizon::Mountains:
            // Tops are rows counted from the upper edge, so a smaller number is a higher peak.
            // Noise of 0.6 stretches to 0.76 and puts the far ridge at 4 + 0.24 * 40 = 13.6.
            farTop = 4 + (1 - skyline(far.at(u, 0.3))) * 40;
            nearTop = 30 + (1 - skyline(near.at(u, 0.7))) * 22;
            farColour = 0x7088A8;
            nearColour = 0x3E5A48;
            break;
        case Horizon::Sea:
            farTop = 46; // the sea's flat line
            // The shore ranges from row 44 to row 62, so it mostly lies below the sea's line at 46
            // and now and then rises above it.
            nearTop = 44 + (1 - skyline(near.at(u, 0.7))) * 18;
            farColour = 0x4A7EA8;
            nearColour = 0xA89E6A;
            break;
        default:
            farTop = 22 + (1 - skyline(far.at(u, 0.3))) * 24;
            nearTop = 40 + (1 - skyline(near.at(u, 0.7))) * 16;
            farColour = 0x6A8EA0;
            nearColour = 0x3E6A34;
            break;
        }
        for (int y = 0; y < 64; ++y) {
            // The near land is tested first and so hides the far land behind it. Rows above both
            // tops are left transparent.
            if (y >= nearTop)
                picture.at(x, y) =
                    shade(nearColour, 0.9 + 0.15 * (y - nearTop) / 64.0 + rng.range(-0.04, 0.04));
            else if (y >= farTop) {
                uint32_t colour = farColour;
                // Snow covers the first six rows below the ridge, and only where the ridge rises
                // above row 24; a top at 13.6 whitens rows 14 to 19.
                if (style.horizon == Horizon::Mountains && y < farTop + 6 && farTop < 24)
                    colour = 0xEEF2F6; // snow on the high peaks
                picture.at(x, y) = shade(colour, 1.0 + rng.range(-0.03, 0.03));
            }
        }
    }
    return picture;
}

Picture ballShadowPicture() {
    Picture picture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = (x + 0.5 - 16) / 16.0, dy = (y + 0.5 - 16) / 16.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Brightness falls with the square of the distance: 255 at the centre, 191 at half the
            // radius, and 0 from the rim out to the corners, where the clamp stops it going
            // negative.
            const int level = static_cast<int>(255.0 * std::clamp(1.0 - r * r, 0.0, 1.0));
            picture.at(x, y) = rgb(level, level, level);
        }
    return picture;
}

std::vector<Picture> sandSplashFrames() {
    constexpr int kFrames = 8;
    // The fixed seed makes the splash the same for all courses.
    Rng rng(77);
    struct Grain {
        // The angle is in radians from the horizontal, between 27 and 153 degrees, so grains fly
        // upwards and to both sides. Speed scales the throw, and size is the radius in pixels.
        double angle, speed, size;
        uint32_t colour;
    };
    std::vector<Grain> grains;
    for (int i = 0; i < 70; ++i)
        grains.push_back({rng.range(0.15 * kPi, 0.85 * kPi), rng.range(0.5, 1.0), rng.range(0.8, 2.2),
                          mix(0xE6D49E, 0xA08850, rng.unit())});
    std::vector<Picture> frames;
    for (int f = 0; f < kFrames; ++f) {
        Picture frame(64, 64, kTransparent);
        // Time runs from 1/8 to 1, so the first frame already shows the sand in flight. Each frame
        // is computed from t alone and not from the frame before it.
        const double t = (f + 1.0) / kFrames;
        for (const Grain &grain : grains) {
            // Thrown up out of the sand and falling back: a parabola, spreading as the frames go on.
            const double x = 32 + std::cos(grain.angle) * grain.speed * 40.0 * t;
            const double y = 62 - std::sin(grain.angle) * grain.speed * 95.0 * t + 60.0 * t * t;
            // Grains that have fallen back to row 63 are left out. The last two frames also drop
            // those with a speed of 0.75 or less, which thins the cloud before it ends.
            if (y < 63 && (f < kFrames - 2 || grain.speed > 0.75))
                disc(frame, x, y, grain.size * (1.0 - 0.4 * t), grain.colour, false);
        }
        frames.push_back(frame);
    }
    return frames;
}

Picture overheadPicture(const BuiltHole &hole, const CourseStyle &style, int width, int height) {
    // Indexed by the numeric value of Ground, so the entries must keep that enum's order.
    const uint32_t colours[] = {shade(style.woodsDark, 0.8),
                                style.rough,
                                style.tee,
                                style.fairway,
                                style.green,
                                style.sand,
                                style.water,
                                style.bank,
                                style.fringe};
    Picture picture(width, height, 0x202020);
    // The smaller ratio fits the whole hole without distortion, and the offsets centre it. A 300
    // by 200 hole in a 150 by 150 picture gets a scale of 0.5 and margins of 25 pixels above and
    // below, which keep the dark background.
    const double scale = std::min(width / hole.width, height / hole.depth);
    const double offsetX = (width - hole.width * scale) * 0.5, offsetY = (height - hole.depth * scale) * 0.5;
    const double step = 1.0 / scale;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // North (+y in the file) is up in the picture.
            const Point2 p{hole.minX + (x + 0.5 - offsetX) / scale,
                           hole.minY + (height - y - 0.5 - offsetY) / scale};
            if (p.x < hole.minX || p.y < hole.minY || p.x > hole.minX + hole.width ||
                p.y > hole.minY + hole.depth)
                continue;
            const Ground ground = hole.groundAt(p);
            const double dx = hole.heightAt({p.x + step, p.y}) - hole.heightAt({p.x - step, p.y});
            const double dy = hole.heightAt({p.x, p.y + step}) - hole.heightAt({p.x, p.y - step});
            // The height differences span two pixels of ground, and multiplying by scale turns
            // them into slopes, so relief looks equally strong at any picture size. Ground rising
            // northwards is lightened and ground rising eastwards darkened: a northward slope of
            // 0.1 gives 1.18.
            const double light = std::clamp(1.0 + (-dx + dy) * scale * 0.9, 0.6, 1.35);
            picture.at(x, y) = shade(colours[static_cast<int>(ground)], light);
        }
    }
    // The inverse of the pixel to ground mapping above, including the flip of y, so marks land on
    // the terrain they belong to. Both must change together.
    auto toPixel = [&](Point2 p) {
        return Point2{offsetX + (p.x - hole.minX) * scale, height - offsetY - (p.y - hole.minY) * scale};
    };
    // The woods as a dark band along the ring, the tee and the flag marked.
    for (size_t i = 0; i + 1 < hole.ring.size(); ++i)
        for (int k = 0; k < 8; ++k) {
            // Eight discs per segment, stopping at 7/8 because the next segment begins at the end
            // point. No segment joins the last point to the first, so the band closes only if the
            // ring repeats its first point at the end.
            const double t = k / 8.0;
            const Point2 p = toPixel({hole.ring[i].x + (hole.ring[i + 1].x - hole.ring[i].x) * t,
                                      hole.ring[i].y + (hole.ring[i + 1].y - hole.ring[i].y) * t});
            disc(picture, p.x, p.y, std::max(1.0, 10.0 * scale), style.woodsDark, false);
        }
    const Point2 tee = toPixel(hole.tee), cup = toPixel(hole.cup);
    // The markers come last so that the woods band cannot cover them. Their minimum radius of 1.5
    // pixels keeps them visible on small maps.
    disc(picture, tee.x, tee.y, std::max(1.5, 2.5 * scale), 0xFFFFFF, false);
    disc(picture, cup.x, cup.y, std::max(1.5, 2.5 * scale), 0xE02020, false);
    return picture;
}

} // namespace quillet::content
