/*
 * Draws polygons, rectangles, ellipses and lines into small in-memory pictures and checks the
 * resulting pixels against geometry worked out separately, or against the same drawing in the
 * other pixel format. Each test builds its own Picture, so nothing carries over between tests.
 * Within a test the pen, brush and inverting mode set on a context stay in force until replaced,
 * so they are set before the shape they apply to. Exact edge pixels are left open where rounding
 * may decide them, and counters make sure that enough pixels were really compared.
 */
#include "DrawFixture.h"

#include <cmath>
#include <limits>

using namespace quillet::platform;
using namespace quillet::platform::testing;

namespace {

// Every channel is 0 or 255, so these colours come back unchanged from a 16-bit picture and can be
// compared exactly in both formats.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Even-odd inside test and distance to the nearest edge, for the point (px, py) against a polygon
// given by integer vertices (the context puts vertices at pixel centres, so pixel (x, y) is the
// point (x, y) here).
struct PolygonProbe {
    bool inside;
    // In pixels, never negative. Callers use it to leave out pixels too near an edge to call, or
    // to measure how far a pixel strays from a line.
    double edgeDistance;
};

// Counts the edges that a ray from the point towards larger x crosses; an odd count means inside.
// Neighbouring vertices must differ, since an edge of zero length makes the distance a division of
// zero by zero. Two points also work: both edges are then the same segment, and edgeDistance is
// the distance to it.
PolygonProbe probe(const std::vector<Point> &poly, double px, double py) {
    bool inside = false;
    double best = 1e9;
    // j trails i by one and starts at the last vertex, so the closing edge from last to first is
    // included.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        // Comparing with > on both ends counts a vertex shared by two edges once, and lets through
        // only edges with yi != yj, so the division is never by zero. For (17, 14) in the triangle
        // (3, 2), (36, 9), (12, 30) the left edge is met at x = 6.9, behind the point, and the
        // right one at x = 30.3, ahead of it: one crossing, inside.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
        const double dx = xj - xi, dy = yj - yi;
        // t is the place along the edge nearest to the point. Clamping it to 0..1 keeps it on the
        // segment; without that, a point beyond an end would be measured against the endless line.
        const double t = std::clamp(((px - xi) * dx + (py - yi) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(px - (xi + t * dx), py - (yi + t * dy)));
    }
    return {inside, best};
}

} // namespace

TEST(DrawShapes, FilledPolygonCoversItsInsideOnly) {
    struct Case {
        const char *name;
        std::vector<Point> points;
    };
    // The pentagram tells even-odd from winding fill: from (20, 18) the ray crosses two edges, at
    // x = 25.8 and 29.7, so the centre must stay blue. The last case has vertices beyond three
    // sides of the picture and checks that clipping does not distort the part that remains.
    const Case cases[] = {
        {"triangle", {{3, 2}, {36, 9}, {12, 30}}},
        {"concave arrow", {{2, 2}, {30, 16}, {2, 30}, {12, 16}}},
        {"pentagram (centre is outside by even-odd)", {{20, 1}, {31, 33}, {2, 12}, {38, 12}, {9, 33}}},
        {"partly outside the picture", {{-10, -5}, {30, 4}, {8, 50}}},
    };
    for (PixelFormat format : kFormats)
        for (const Case &c : cases) {
            Picture pic(40, 36, format, kBlue);
            // With the pen's last flag false no outline is expected, so the interior is judged on
            // the brush alone.
            pic->setPen({0, 1, false});
            pic->setBrush({kRed, true});
            pic->polygon(c.points);
            int insideSeen = 0, outsideSeen = 0;
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 40; ++x) {
                    const PolygonProbe p = probe(c.points, x, y);
                    if (p.edgeDistance < 1.0)
                        continue; // edge pixels may go either way
                    ASSERT_EQ(pic.at(x, y), p.inside ? kRed : kBlue)
                        << c.name << " " << name(format) << " at " << x << "," << y;
                    // Without these counts the test could pass with nearly every pixel skipped as
                    // an edge, or with the whole picture on one side.
                    ++(p.inside ? insideSeen : outsideSeen);
                }
            EXPECT_GT(insideSeen, 20) << c.name;
            EXPECT_GT(outsideSeen, 20) << c.name;
        }
}

// The fill is red and the outline white, so a white corner also shows that the fill does not cover
// the outline. Vertices are pixel positions, so each corner can be read at its own coordinates.
TEST(DrawShapes, PolygonOutlineRunsThroughItsCorners) {
    Picture pic(40, 36, PixelFormat::Xrgb8888, 0);
    pic->setPen({kWhite, 1, true});
    pic->setBrush({kRed, true});
    const std::vector<Point> triangle = {{3, 2}, {36, 9}, {12, 30}};
    pic->polygon(triangle);
    for (const Point &p : triangle)
        EXPECT_EQ(pic.at(p.x, p.y), kWhite) << p.x << "," << p.y;
    // Well inside the triangle, more than ten pixels from the left and right edges along its row,
    // so the one-pixel outline cannot reach it.
    EXPECT_EQ(pic.at(17, 14), kRed);
    EXPECT_EQ(pic.at(1, 1), 0u);
}

TEST(DrawShapes, RectanglesAndEllipsesStayInTheirBoxWithThePenInside) {
    struct Case {
        bool ellipse;
        int penWidth;
        bool solid;
    };
    const Case cases[] = {
        {false, 1, true}, {false, 2, false}, {false, 3, true}, {true, 1, true}, {true, 2, false}};
    // Right and bottom are exclusive: the shape may use columns 4 to 19 and rows 3 to 13. The
    // margin of at least three pixels around it lets a pen centred on the edge show up as spill.
    const Rect box{4, 3, 20, 14};
    for (PixelFormat format : kFormats)
        for (const Case &c : cases) {
            Picture pic(26, 18, format, 0);
            pic->setPen({kWhite, c.penWidth, true});
            pic->setBrush({kGreen, c.solid});
            if (c.ellipse)
                pic->ellipse(box);
            else
                pic->rectangle(box);
            const std::string label = std::string(c.ellipse ? "ellipse" : "rect") + " pen " +
                                      std::to_string(c.penWidth) + " " + name(format);
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 26; ++x)
                    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                        ASSERT_EQ(pic.at(x, y), 0u) << label << " at " << x << "," << y;
                    }
            // These come to row 8 and column 12, where an ellipse touches the sides of its box, so
            // the same probes serve both shapes. With a pen of 3, columns 4, 5, 6 and 17, 18, 19
            // of row 8 must be white.
            const int midY = (box.top + box.bottom) / 2, midX = (box.left + box.right) / 2;
            // The outline is penWidth pixels thick on the inside of the box, at the middle of each
            // side for either shape.
            for (int i = 0; i < c.penWidth; ++i) {
                EXPECT_EQ(pic.at(box.left + i, midY), kWhite) << label;
                EXPECT_EQ(pic.at(box.right - 1 - i, midY), kWhite) << label;
                EXPECT_EQ(pic.at(midX, box.top + i), kWhite) << label;
                EXPECT_EQ(pic.at(midX, box.bottom - 1 - i), kWhite) << label;
            }
            // The first pixel past the outline must already be brush or background, which catches
            // a pen drawn too thick.
            EXPECT_EQ(pic.at(box.left + c.penWidth, midY), c.solid ? kGreen : 0u) << label;
            EXPECT_EQ(pic.at(midX, midY), c.solid ? kGreen : 0u) << label;
            // Corners of the box belong to the rectangle only.
            EXPECT_EQ(pic.at(box.left, box.top), c.ellipse ? 0u : kWhite) << label;
            EXPECT_EQ(pic.at(box.right - 1, box.bottom - 1), c.ellipse ? 0u : kWhite) << label;
        }
}

TEST(DrawShapes, LinesIncludeBothEndsAndNothingFarFromThem) {
    struct Case {
        Point from, to;
    };
    // Flat, upright, diagonal, steep and running leftwards, shallow, and a single point whose two
    // ends coincide.
    const Case cases[] = {{{1, 5}, {18, 5}},  {{7, 1}, {7, 17}},  {{2, 2}, {16, 16}},
                          {{15, 1}, {4, 18}}, {{3, 9}, {19, 13}}, {{10, 10}, {10, 10}}};
    for (const Case &c : cases) {
        Picture pic(22, 20, PixelFormat::Xrgb8888, 0);
        pic->setPen({kRed, 1, true});
        pic->setBrush({kGreen, true}); // a line is never filled
        pic->line(c.from, c.to);
        const std::string label = std::to_string(c.from.x) + "," + std::to_string(c.from.y) + " to " +
                                  std::to_string(c.to.x) + "," + std::to_string(c.to.y);
        EXPECT_EQ(pic.at(c.from.x, c.from.y), kRed) << label;
        EXPECT_EQ(pic.at(c.to.x, c.to.y), kRed) << label;
        const std::vector<Point> segment = {c.from, c.to};
        for (int y = 0; y < 20; ++y) {
            int inRow = 0;
            for (int x = 0; x < 22; ++x) {
                if (pic.at(x, y) == 0)
                    continue;
                // Also fails if any green appears, which would mean that the brush was used.
                ASSERT_EQ(pic.at(x, y), kRed) << label;
                ++inRow;
                // The single-point case is measured directly, because probe would divide by a
                // squared length of zero.
                const double d = c.from.x == c.to.x && c.from.y == c.to.y
                                     ? std::hypot(x - c.from.x, y - c.from.y)
                                     : probe(segment, x, y).edgeDistance;
                EXPECT_LT(d, 1.0) << label << " stray pixel " << x << "," << y;
            }
            // No gaps: every row between the ends is reached.
            if (y >= std::min(c.from.y, c.to.y) && y <= std::max(c.from.y, c.to.y)) {
                EXPECT_GE(inRow, 1) << label << " row " << y;
            }
            // A one-pixel line is thin: at most as many pixels in a row as its slope needs.
            const int dx = std::abs(c.to.x - c.from.x), dy = std::max(1, std::abs(c.to.y - c.from.y));
            // From (3, 9) to (19, 13) dx is 16 and dy is 4, so a row may hold at most 16 / 4 + 2 =
            // 6 pixels. For a flat line dy is raised to 1 to avoid dividing by zero, and the limit
            // of 17 + 2 = 19 leaves room for its 18 pixels.
            EXPECT_LE(inRow, dx / dy + 2) << label << " row " << y;
        }
    }
}

// In inverting mode a drawn pixel becomes its own complement whatever the pen and brush colours
// are, so the same drawing repeated must bring back the starting picture bit for bit.
TEST(DrawShapes, InvertingTwiceRestoresThePixels) {
    const std::vector<Point> star = {{20, 1}, {31, 33}, {2, 12}, {38, 12}, {9, 33}};
    struct Case {
        const char *name;
        int penWidth;
        bool solid;
        // A plain function pointer takes only lambdas without captures, so the star is handed in
        // as a parameter and the other shapes ignore it.
        void (*draw)(DrawContext &, const std::vector<Point> &);
    };
    const Case cases[] = {
        {"filled rectangle", 1, true,
         [](DrawContext &c, const std::vector<Point> &) {
             c.rectangle({3, 4, 30, 25});
         }},
        {"hollow circle", 1, false,
         [](DrawContext &c, const std::vector<Point> &) {
             c.ellipse({5, 5, 30, 30});
         }},
        {"wide hollow ellipse", 3, false,
         [](DrawContext &c, const std::vector<Point> &) {
             c.ellipse({-4, 8, 39, 30});
         }},
        {"filled star with outline", 2, true,
         [](DrawContext &c, const std::vector<Point> &s) { c.polygon(s); }},
        {"line", 1, false,
         [](DrawContext &c, const std::vector<Point> &) {
             c.line({1, 30}, {37, 3});
         }},
        {"wide line off the edge", 4, false,
         [](DrawContext &c, const std::vector<Point> &) {
             c.line({-5, 2}, {45, 20});
         }},
    };
    for (PixelFormat format : kFormats)
        for (const Case &c : cases) {
            Picture pic(40, 36, format);
            // A varied background makes the complement differ from pixel to pixel, so painting one
            // fixed colour could not pass for inverting.
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 40; ++x)
                    pic->setPixel(x, y, static_cast<std::uint32_t>(x * 0x61F3 + y * 0x2B0907) & 0xFFFFFF);
            const std::vector<std::uint32_t> before = pic.memory;
            pic->setPen({kRed, c.penWidth, true});
            pic->setBrush({kGreen, c.solid});
            pic->setInverting(true);
            c.draw(*pic, star);
            int flipped = 0;
            // The bits that must flip. In 32-bit pictures the top byte is left out and has to stay
            // as it was: 0x001234 becomes 0xFFEDCB.
            const std::uint32_t all = format == PixelFormat::Rgb565 ? 0xFFFF : 0xFFFFFF;
            // A second picture holding the snapshot, so that raw can read it. raw goes to memory
            // directly and takes only pitch and format from the context, so replacing the contents
            // is enough.
            Picture original(40, 36, format);
            original.memory = before;
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 40; ++x)
                    if (pic.raw(x, y) != original.raw(x, y)) {
                        ASSERT_EQ(pic.raw(x, y), original.raw(x, y) ^ all) << c.name << " " << name(format);
                        ++flipped;
                    }
            // A drawing that did nothing would pass both the complement check and the restore
            // check.
            EXPECT_GT(flipped, 30) << c.name << " " << name(format);
            // Inverting is still on and pen and brush are unchanged, so this repeats the first
            // drawing exactly.
            c.draw(*pic, star);
            EXPECT_EQ(pic.memory, before) << c.name << " " << name(format);
        }
}

// Runs one sequence of overlapping calls on both formats, with colours that 16 bits cannot hold
// exactly, and expects the narrow picture to equal the wide one converted afterwards. This holds
// through inverting because the conversion keeps the top bits of each channel: 0x87 gives 16 of
// 31, and its complement 0x78 gives 15, which is 31 - 16.
TEST(DrawShapes, SixteenAndThirtyTwoBitPicturesAgree) {
    Picture narrow(48, 40, PixelFormat::Rgb565, 0x203040), wide(48, 40, PixelFormat::Xrgb8888, 0x203040);
    for (DrawContext *c : {narrow.context.get(), wide.context.get()}) {
        c->setPen({0xC08040, 2, true});
        c->setBrush({0x3399EE, true});
        c->rectangle({2, 3, 30, 20});
        c->setPen({0x11FF77, 1, true});
        c->setBrush({0xFFEEDD, false});
        c->ellipse({10, 8, 45, 38});
        c->setBrush({0x7F7F7F, true});
        const Point tri[] = {{40, 2}, {47, 30}, {20, 35}};
        c->polygon(tri);
        c->line({0, 39}, {47, 0});
        c->setInverting(true);
        c->rectangle({5, 5, 25, 25});
        c->line({0, 0}, {47, 39});
        c->setInverting(false);
        // Reaches past the picture on two sides; only columns 44 to 47 and rows 36 to 39 exist to
        // be filled.
        c->fillRect({44, 36, 60, 60}, 0x123456);
        c->setPixel(1, 1, 0xABCDEF);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(narrow.raw(x, y), toRgb565(wide.raw(x, y))) << x << "," << y;
}

TEST(DrawShapes, ColoursLandExactlyAndSpareBitsStayClear) {
    // Every channel value through a fill, a shape and a single pixel.
    Picture wide(256, 3, PixelFormat::Xrgb8888, 0);
    for (int v = 0; v < 256; ++v) {
        // Red rises, green falls and blue is scrambled by the exclusive or, so each channel takes
        // all 256 values once while the three differ from one another. For v = 1 the colour is
        // 0x01FE5B.
        const std::uint32_t colour = (static_cast<std::uint32_t>(v) << 16) | ((255u - v) << 8) | (v ^ 0x5A);
        wide->fillRect({v, 0, v + 1, 1}, colour);
        wide->setPen({colour, 1, true});
        wide->line({v, 1}, {v, 1});
        // The top byte is set on purpose; the raw pixel must come back without it.
        wide->setPixel(v, 2, colour | 0xFF000000u);
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(wide.raw(v, y), colour) << v << " row " << y;
    }
}

TEST(DrawShapes, PixelReadsAndContextArguments) {
    Picture narrow(5, 4, PixelFormat::Rgb565, 0);
    narrow->setPixel(4, 3, 0xFFFFFF);
    narrow->setPixel(0, 0, 0x84C62A);
    narrow->setPixel(5, 0, 0xFFFFFF); // outside: ignored
    EXPECT_EQ(narrow.at(4, 3), 0xFFFFFFu);
    EXPECT_EQ(narrow.raw(0, 0), toRgb565(0x84C62A));
    EXPECT_EQ(narrow.at(0, 0), fromRgb565(toRgb565(0x84C62A)));
    // A read outside the picture gives an empty result. Picture::at dereferences that result
    // unchecked, so it must only be given coordinates inside.
    EXPECT_FALSE(narrow->pixel(-1, 0));
    EXPECT_FALSE(narrow->pixel(5, 0));
    EXPECT_FALSE(narrow->pixel(0, 4));

    // Rows are padded to 4 bytes.
    EXPECT_EQ(pixelPitch(PixelFormat::Rgb565, 3), 8);
    // Three 16-bit pixels take 6 bytes and are padded to 8; four fill 8 exactly. A width of zero
    // gives a negative pitch, which callers can test for.
    EXPECT_EQ(pixelPitch(PixelFormat::Rgb565, 4), 8);
    EXPECT_EQ(pixelPitch(PixelFormat::Rgb565, 240), 480);
    EXPECT_EQ(pixelPitch(PixelFormat::Xrgb8888, 3), 12);
    EXPECT_LT(pixelPitch(PixelFormat::Xrgb8888, 0), 0);

    std::uint32_t memory[64] = {};
    EXPECT_NE(DrawContext::over(memory, 3, 4, 8, PixelFormat::Rgb565), nullptr);
    // A pitch longer than the row needs is accepted as long as it is a multiple of 4.
    EXPECT_NE(DrawContext::over(memory, 3, 4, 16, PixelFormat::Rgb565), nullptr);
    EXPECT_EQ(DrawContext::over(nullptr, 3, 4, 8, PixelFormat::Rgb565), nullptr);
    EXPECT_EQ(DrawContext::over(memory, 3, 4, 6, PixelFormat::Rgb565), nullptr);    // shorter than a row
    EXPECT_EQ(DrawContext::over(memory, 3, 4, 14, PixelFormat::Xrgb8888), nullptr); // not a multiple of 4
    EXPECT_EQ(DrawContext::over(memory, 0, 4, 8, PixelFormat::Rgb565), nullptr);
    EXPECT_EQ(DrawContext::over(memory, 3, -1, 8, PixelFormat::Rgb565), nullptr);
    // Two bytes in would suit 16-bit pixels, but the memory has to start on a 4-byte boundary in
    // either format.
    EXPECT_EQ(DrawContext::over(reinterpret_cast<char *>(memory) + 2, 3, 4, 8, PixelFormat::Rgb565), nullptr);
}

// The span from kLow to kHigh does not fit in an int, so widths, centres and offsets worked out in
// plain int would overflow. Most calls here only have to return; the pixels are checked after the
// last rectangle, which covers whatever they drew.
TEST(DrawShapes, ExtremeCoordinatesStayInsideThePicture) {
    constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    for (PixelFormat format : kFormats) {
        Picture pic(12, 10, format, 0), other(5, 5, format, kWhite);
        pic->setPen({kRed, kHigh, true});
        pic->setBrush({kGreen, true});
        const Point far[] = {{kLow, kLow}, {kHigh, 0}, {0, kHigh}};
        pic->polygon(far);
        pic->line({kLow, kHigh}, {kHigh, kLow});
        pic->ellipse({kLow, kLow, kHigh, kHigh});
        pic->drawTextInBox({kLow, kLow, kHigh, kHigh}, u"far away", TextAlign::Centre);
        pic->drawText(kHigh, kLow, u"far");
        EXPECT_GT(pic->measureTextInBox(kHigh, u"far away").width, 0);
        pic->copyFrom(*other, kHigh, kLow, {kLow, kLow, kHigh, kHigh});
        pic->copyKeyedFrom(*other, kLow, kHigh, {kLow, 0, kHigh, 3}, 0);
        pic->stretchFrom(*other, {kLow, kLow, kHigh, kHigh}, {kLow, kLow, kHigh, kHigh});
        pic->stretchFrom(*other, {0, 0, 12, 10}, {kLow, 0, kHigh, 5}, kWhite);

        // A box far larger than the picture fills all of it with the brush; its outline is far away.
        pic->setPen({kRed, 1, true});
        // The pen is back to one pixel first, because a pen of width kHigh inside this box would
        // reach the picture and hide the brush.
        pic->rectangle({kLow, kLow, kHigh, kHigh});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(pic.at(x, y), kGreen) << name(format) << " " << x << "," << y;
    }
}
