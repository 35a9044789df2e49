/*
 * Draws triangles and wireframe lines with a depth test, for both surface formats from one set of
 * templates. setFog, setMaterial and setMesh condense the scene into the shared Shading state, and
 * have to run in that order because setMesh combines what the other two stored. drawTriangle then
 * either draws edges or calls fill, which sorts the corners, works out gradients and walks two
 * edges down the rows. For each row it calls row, which clips to the surface and shades the
 * pixels. Textures may be borrowed from their images, so those must outlive the drawing that uses
 * them.
 */
#include "render/Rasterizer.h"

#include "base/Colour.h"
#include "base/FixedPoint.h"
#include "image/Texture.h"
#include "scene/Material.h"
#include "scene/Scene3D.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace quillet {

namespace {

// Channel arithmetic of the two surface formats. A colour is held in a u32 either way.
struct Format32 {
    using Pixel = uint32_t;
    static uint32_t native(uint32_t c) { return c & 0xFFFFFF; }
    // Dividing by 256 instead of 255 makes the product slightly dark: 255 * 255 >> 8 = 254, so
    // white light does not quite preserve a colour.
    static uint32_t times(uint32_t c, uint32_t l) {
        return ((((c >> 16) & 0xFF) * ((l >> 16) & 0xFF)) >> 8) << 16 |
               ((((c >> 8) & 0xFF) * ((l >> 8) & 0xFF)) >> 8) << 8 | (((c & 0xFF) * (l & 0xFF)) >> 8);
    }
    static uint32_t scale(uint32_t c, int32_t k) {
        return ((((c >> 16) & 0xFF) * uint32_t(k)) >> 8) << 16 |
               ((((c >> 8) & 0xFF) * uint32_t(k)) >> 8) << 8 | (((c & 0xFF) * uint32_t(k)) >> 8);
    }
    static uint32_t add(uint32_t a, uint32_t b) { return addSaturate(a, b); }
    // c + ((d - c) * k >> 8) per channel.
    static uint32_t blend(uint32_t c, uint32_t d, int32_t k) {
        // Channels are signed because d - c may be negative. With k from 0 to 255 the result stays
        // between c and d, so no channel spills into its neighbour; k = 0 returns c exactly.
        const int32_t cr = (c >> 16) & 0xFF, cg = (c >> 8) & 0xFF, cb = c & 0xFF;
        const int32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        return uint32_t(cr + (((dr - cr) * k) >> 8)) << 16 | uint32_t(cg + (((dg - cg) * k) >> 8)) << 8 |
               uint32_t(cb + (((db - cb) * k) >> 8));
    }
    // Full white is tested separately because a blend with k = 255 would still leave a trace of
    // the destination.
    static bool opaqueAlpha(uint32_t a) { return (a & 0xFFFFFF) == 0xFFFFFF; }
    static int32_t alphaOf(uint32_t a) { return int32_t(greyAverage(a)); }
};

struct Format16 {
    using Pixel = uint16_t;
    static uint32_t native(uint32_t c) { return toRgb565(c); }
    // Each product is shifted by its channel's own width, 5, 6 and 5 bits: 31 * 31 >> 5 = 30 and
    // 63 * 63 >> 6 = 62.
    static uint32_t times(uint32_t c, uint32_t l) {
        return ((((c >> 11) & 31) * ((l >> 11) & 31)) >> 5) << 11 |
               ((((c >> 5) & 63) * ((l >> 5) & 63)) >> 6) << 5 | (((c & 31) * (l & 31)) >> 5);
    }
    static uint32_t scale(uint32_t c, int32_t k) {
        return ((((c >> 11) & 31) * uint32_t(k)) >> 8) << 11 | ((((c >> 5) & 63) * uint32_t(k)) >> 8) << 5 |
               (((c & 31) * uint32_t(k)) >> 8);
    }
    // Channels are clamped one by one, since a carry out of blue or green would change the channel
    // above it.
    static uint32_t add(uint32_t a, uint32_t b) {
        const uint32_t r = std::min(((a >> 11) & 31) + ((b >> 11) & 31), 31u);
        const uint32_t g = std::min(((a >> 5) & 63) + ((b >> 5) & 63), 63u);
        const uint32_t bl = std::min((a & 31) + (b & 31), 31u);
        return r << 11 | g << 5 | bl;
    }
    static uint32_t blend(uint32_t c, uint32_t d, int32_t k) {
        const int32_t cr = (c >> 11) & 31, cg = (c >> 5) & 63, cb = c & 31;
        const int32_t dr = (d >> 11) & 31, dg = (d >> 5) & 63, db = d & 31;
        return uint32_t(cr + (((dr - cr) * k) >> 8)) << 11 | uint32_t(cg + (((dg - cg) * k) >> 8)) << 5 |
               uint32_t(cb + (((db - cb) * k) >> 8));
    }
    static bool opaqueAlpha(uint32_t a) { return (a & 0xFFFF) == 0xFFFF; }
    // The sum of the three channels reaches 31 + 63 + 31 = 125, so doubling it gives an opacity of
    // 0 to 250. White never gets here because opaqueAlpha catches it first.
    static int32_t alphaOf(uint32_t a) { return 2 * int32_t(((a >> 11) & 31) + ((a >> 5) & 63) + (a & 31)); }
};

// Picks the channel arithmetic from the pixel type, so that fill and row are written once and
// compiled for each format without a test per pixel.
template <typename P> struct FormatOf;
template <> struct FormatOf<uint32_t> { using Type = Format32; };
template <> struct FormatOf<uint16_t> { using Type = Format16; };

// The attributes interpolated over a triangle besides x.
enum Attribute { kZ, kU, kV, kS, kT, kAttributes };

// One triangle corner ready for interpolation: x in 16.16 and the attributes indexed by Attribute.
struct Corner {
    int32_t x = 0;
    int32_t a[kAttributes] = {};
};

// x (16.16) of an edge on successive rows: xTop + floor((xBottom - xTop) * (y - yTop) / rows), kept
// as a quotient and a remainder so that stepping a row is two additions.
struct EdgeWalk {
    int32_t x0, y0, rows;
    int32_t total; // screen positions are clamped, so an edge spans well under 2^31 in 16.16
    int32_t x, row, quotient = 0, remainderStep = 0, remainder = 0;

    EdgeWalk(int32_t xTop, int32_t xBottom, int32_t yTop, int32_t yBottom)
        : x0(xTop), y0(yTop), rows(std::max(yBottom - yTop, 1)), total(xBottom - xTop), x(xTop), row(yTop) {
        // Going from 0 to -5 in 3 rows gives quotient -2 and remainder 1, so x runs 0, -2, -4, -5.
        quotient = floorDiv(total, rows);
        remainderStep = total - quotient * rows;
    }
    template <typename T> static T floorDiv(T a, T b) {
        // C++ division rounds towards zero, so a negative inexact quotient is lowered by one. That
        // keeps the remainder from 0 to rows - 1, which step relies on; b must be positive.
        const T q = a / b;
        return (a % b != 0 && a < 0) ? q - 1 : q;
    }
    // Only a walk that must skip rows (clipped above the surface) pays for a division here.
    void startAt(int32_t y) {
        if (y == row)
            return;
        // Gives the same x and remainder that stepping row by row would reach, so a clipped edge
        // still meets its neighbour exactly. The product needs 64 bits.
        const int64_t along = int64_t(total) * (int64_t(y) - y0);
        const int64_t q = floorDiv<int64_t>(along, rows);
        x = int32_t(x0 + q);
        remainder = int32_t(along - q * rows);
        row = y;
    }
    void step() {
        x += quotient;
        remainder += remainderStep;
        // Both remainder and remainderStep are below rows, so their sum holds at most one carry
        // and a single subtraction is enough.
        if (remainder >= rows) {
            remainder -= rows;
            ++x;
        }
        ++row;
    }
};

// C++ leaves a shift by 32 or more undefined, and countr_zero returns 32 for zero. Shifting the
// unsigned word lets high bits drop off.
int32_t shiftLeft(int32_t value, int32_t shift) {
    return shift >= 32 ? 0 : int32_t(uint32_t(value) << shift);
}

// The image's pixels in the surface format with rows exactly width long, copied when they are not.
void loadTexels(Rasterizer::Texels &out, const Texture *texture, int32_t bitsPerPixel) {
    // Clearing first drops the previous material's pointer and buffer; data left null tells the
    // caller there is no usable picture.
    out = Rasterizer::Texels();
    if (texture == nullptr)
        return;
    const Image &image = texture->currentImage();
    if (image.empty())
        return;
    out.width = image.width();
    out.height = image.height();
    const int32_t bytes = bitsPerPixel == 16 ? 2 : 4;
    // A matching image is read in place without a copy, so out.data then points into memory the
    // image owns.
    if (image.is16Bit() == (bitsPerPixel == 16) && image.pitch() == image.width() * bytes) {
        out.data = image.pixels();
        return;
    }
    out.converted.resize(size_t(out.width) * size_t(out.height) * size_t(bytes));
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            // Conversion goes pixel by pixel through 24-bit colour. memcpy stores the result
            // because the buffer is made of bytes.
            const uint32_t c = image.pixelRgb(x, y);
            const size_t at = size_t(y) * size_t(out.width) + size_t(x);
            if (bytes == 2) {
                const uint16_t p = toRgb565(c);
                std::memcpy(out.converted.data() + at * 2, &p, 2);
            } else {
                std::memcpy(out.converted.data() + at * 4, &c, 4);
            }
        }
    // data points into out's own buffer, so resizing converted later would leave it dangling.
    out.data = out.converted.data();
}

} // namespace

Rasterizer::Rasterizer(const RasterTarget &target, const LightTables &tables)
    : target(target), tables(tables) {
    // A stride left at zero means depth rows are packed as tightly as the drawable width.
    if (this->target.depthStride <= 0)
        this->target.depthStride = this->target.width;
}

// Without a fog only the flag is cleared. The old colour and range stay behind but are not read,
// since setMesh turns fogOn off.
void Rasterizer::setFog(const Fog *fog) {
    state.fogOnForScene = fog != nullptr;
    if (fog == nullptr)
        return;
    state.fogColour =
        target.bitsPerPixel == 16 ? Format16::native(fog->colour) : Format32::native(fog->colour);
    // The scale turns the distance left to the back into a weight of 0 to 255. With front 100 and
    // back 356 it is 65536 / 256 = 256, so depth 228 gives (356 - 228) * 256 >> 8 = 128, half fog.
    state.fogFront = fog->front;
    state.fogBack = fog->back;
    // A fog without depth range fogs everything beyond its front completely.
    state.fogScale = fog->back > fog->front ? 65536 / (fog->back - fog->front) : 0;
}

// Converts colours and pictures to the surface format once, so the pixel loops need no conversion.
// Settings the detail level does not use are zeroed here, which lets the loops test the value
// alone.
void Rasterizer::setMaterial(const Material &material) {
    const bool is16 = target.bitsPerPixel == 16;
    auto native = [is16](uint32_t c) { return is16 ? Format16::native(c) : Format32::native(c); };
    Shading &s = state;
    s.mode = detailLevelFromNumber(int32_t(material.detailLevel));
    s.wire = material.wire;
    s.edgeMask = material.edgeMask;
    s.colour = native(material.colour);
    loadTexels(texture, material.texture(), target.bitsPerPixel);
    loadTexels(alpha, material.alpha(), target.bitsPerPixel);
    s.hasTexture = texture.data != nullptr;
    // The alpha texture is read with the texture's index, so it must have the same size.
    const bool alphaFits =
        alpha.data != nullptr &&
        (!s.hasTexture || (alpha.width == texture.width && alpha.height == texture.height));
    // A colour key takes precedence over the alpha texture; the two are not applied together.
    s.alphaOn = alphaFits && !material.keyOn;
    s.alphaTexels = alphaFits ? alpha.data : nullptr;
    // The key is compared with native colours, so it is converted too. -1 equals no 16-bit or
    // 24-bit colour and so stands for no key.
    s.key = material.keyOn ? int32_t(native(material.key)) : -1;
    // With an alpha picture alone the surface still counts as textured: coordinates are needed to
    // read the alpha, while the colour comes from the material.
    s.textured = s.hasTexture || alphaFits;
    s.lit = isLit(s.mode);
    s.uOffset = material.uOffset;
    s.vOffset = material.vOffset;
    s.flat = s.mode > DetailLevel::Plain && material.flat;
    s.transparency = s.mode > DetailLevel::Plain ? std::clamp(material.transparency, 0, 255) : 0;
    s.specularLevel = s.mode > DetailLevel::Plain ? std::clamp(material.specularLevel, 0, 255) : 0;
    s.emissive = s.mode == DetailLevel::Environment ? native(material.emissive) : 0;
    s.env = nullptr;
    s.envMask = 0;
    if (s.mode == DetailLevel::Environment) {
        loadTexels(environment, material.environment(), target.bitsPerPixel);
        // Environment pictures are addressed with rows of 256 entries; any other width would read
        // outside the picture, so such a picture is not used.
        if (environment.data != nullptr && environment.width == 256) {
            s.env = environment.data;
            // The mask limits both coordinates so that es + (et << 8) stays inside the picture: a
            // height of 128 gives 127, a height of 256 gives 254.
            s.envMask = std::min(std::min(environment.width - 1, environment.height) - 1, 255);
            if (s.envMask < 0)
                s.env = nullptr;
        }
    }
    // When both pictures exist their sizes are equal, so either could supply the masks and shifts.
    const Texels &source = s.hasTexture ? texture : alpha;
    s.texels = s.textured ? source.data : nullptr;
    if (s.textured) {
        // For power-of-two sizes the mask wraps a coordinate and the shift multiplies by the size:
        // a width of 64 gives mask 63 and shift 6.
        s.texWidthMask = source.width - 1;
        s.texHeightMask = source.height - 1;
        s.uShift = std::countr_zero(uint32_t(source.width));
        s.vShift = std::countr_zero(uint32_t(source.height));
    } else {
        s.texWidthMask = s.texHeightMask = s.uShift = s.vShift = 0;
    }
}

// Has to follow setMaterial and setFog, since both fogOn and fastPath are derived from what they
// stored.
void Rasterizer::setMesh(const Mesh &mesh) {
    state.depthBias = toFixed(mesh.depthBias);
    state.fogOn = state.fogOnForScene && mesh.environmentEnabled;
    // The short loop knows just texture, key and depth, so anything else that alters a pixel must
    // rule it out here. A new effect at the plain level needs a term in this condition.
    state.fastPath = state.mode == DetailLevel::Plain && state.textured && state.hasTexture &&
                     !state.alphaOn && !state.fogOn;
}

// Just stores the values; fill turns them into a table index when the material is flat and lit, so
// this must come before drawTriangle for such a face.
void Rasterizer::setFaceNormal(int32_t nx, int32_t ny, int32_t nz, const LightAxes &axes) {
    faceNormal[0] = nx;
    faceNormal[1] = ny;
    faceNormal[2] = nz;
    faceAxes = axes;
}

void Rasterizer::drawTriangle(const Vertex &corner0, const Vertex &corner1, const Vertex &corner2) {
    if (target.origin == nullptr || target.depth == nullptr)
        return;
    if (state.wire) {
        // Bit i of the mask enables the edge opposite corner i, so 7 draws all three and 1 just
        // the edge from corner 1 to corner 2.
        if (state.edgeMask & 1)
            drawLine(corner1, corner2, state.colour);
        if (state.edgeMask & 2)
            drawLine(corner2, corner0, state.colour);
        if (state.edgeMask & 4)
            drawLine(corner0, corner1, state.colour);
        return;
    }
    if (target.bitsPerPixel == 16)
        fill<uint16_t>(corner0, corner1, corner2);
    else
        fill<uint32_t>(corner0, corner1, corner2);
}

void Rasterizer::drawLine(const Vertex &p, const Vertex &q, uint32_t colour) {
    // A clip flag set at both ends rejects the whole line at once; other lines are clipped pixel
    // by pixel in plot.
    if ((p.clipFlags & q.clipFlags) != 0 || target.origin == nullptr)
        return;
    auto plot = [&](int32_t x, int32_t y, uint32_t z) {
        if (x < 0 || y < 0 || x >= target.width || y >= target.height)
            return;
        uint32_t &depth = target.depth[size_t(y) * size_t(target.depthStride) + size_t(x)];
        // The comparison is strict, so at equal depth the pixel drawn first stays.
        if (!(uint32_t(z) < depth))
            return;
        uint8_t *row = target.origin + ptrdiff_t(y) * target.pitch;
        if (target.bitsPerPixel == 16)
            reinterpret_cast<uint16_t *>(row)[x] = uint16_t(colour);
        else
            reinterpret_cast<uint32_t *>(row)[x] = colour;
        depth = uint32_t(z);
    };
    const int32_t dx = q.sx - p.sx, dy = q.sy - p.sy;
    // Steps along the longer axis so that the line has no gaps. The strict test also means dx is
    // not zero here, so n is at least 1.
    if (std::abs(dx) > std::abs(dy)) {
        const Vertex &a = dx > 0 ? p : q, &b = dx > 0 ? q : p;
        const int32_t n = b.sx - a.sx;
        // The minor axis advances in 16.16: 2 rows over 4 columns give 32768 per column, and the
        // rows drawn are 0, 0, 1, 1, 2.
        const int32_t stepY = int32_t((int64_t(b.sy - a.sy) << 16) / n);
        const int32_t stepZ = int32_t((int64_t(b.cz) - a.cz) / n);
        int32_t y = a.sy << 16;
        // Depth is unsigned so that stepping it wraps instead of overflowing.
        uint32_t z = uint32_t(a.cz);
        for (int32_t x = a.sx; x <= b.sx; ++x, y += stepY, z += uint32_t(stepZ))
            plot(x, y >> 16, z);
    } else {
        const Vertex &a = dy > 0 ? p : q, &b = dy > 0 ? q : p;
        const int32_t n = b.sy - a.sy;
        // n is zero when both ends fall on the same pixel; zero steps then plot that single pixel.
        const int32_t stepX = n == 0 ? 0 : int32_t((int64_t(b.sx - a.sx) << 16) / n);
        const int32_t stepZ = n == 0 ? 0 : int32_t((int64_t(b.cz) - a.cz) / n);
        int32_t x = a.sx << 16;
        uint32_t z = uint32_t(a.cz);
        for (int32_t y = a.sy; y <= b.sy; ++y, x += stepX, z += uint32_t(stepZ))
            plot(x >> 16, y, z);
    }
}

template <typename P> void Rasterizer::fill(const Vertex &c0, const Vertex &c1, const Vertex &c2) {
    using F = typename FormatOf<P>::Type;
    // Three compare-and-swap steps order the corners by row. Corners on equal rows are not
    // swapped.
    const Vertex *top = &c0, *mid = &c1, *bot = &c2;
    if (mid->sy < top->sy)
        std::swap(top, mid);
    if (bot->sy < mid->sy)
        std::swap(mid, bot);
    if (mid->sy < top->sy)
        std::swap(top, mid);
    // Triangles without height are dropped together with those above or below the surface, which
    // is what makes the divisions by fullRows valid.
    if (top->sy >= target.height || bot->sy < 0 || top->sy == bot->sy)
        return;

    const Shading &s = state;
    auto load = [&s](const Vertex &v) {
        Corner c;
        c.x = int32_t(uint32_t(v.sx) << 16);
        // Depth and texture coordinates wrap like the 32-bit words they are: textures repeat anyway,
        // and no input can make the arithmetic undefined.
        c.a[kZ] = int32_t(uint32_t(v.cz) - uint32_t(s.depthBias));
        // Scales a coordinate where 1.0 is one repeat into texels: 0.5 is 32768, and with a width
        // of 64 it becomes 32.0 in 16.16.
        c.a[kU] = shiftLeft(int32_t(uint32_t(v.u) + uint32_t(s.uOffset)), s.uShift);
        c.a[kV] = shiftLeft(int32_t(uint32_t(v.v) + uint32_t(s.vOffset)), s.vShift);
        c.a[kS] = s.lit ? int32_t(uint32_t(v.s) << 16) : 0;
        c.a[kT] = s.lit ? int32_t(uint32_t(v.t) << 16) : 0;
        return c;
    };
    const Corner T = load(*top), M = load(*mid), B = load(*bot);
    const int32_t fullRows = bot->sy - top->sy, upperRows = mid->sy - top->sy, lowerRows = bot->sy - mid->sy;
    // How far down the long edge the middle corner's row lies, in 1/256 units: rows 0, 25 and 100
    // give 25 * 256 / 100 = 64.
    const int32_t f = (upperRows << 8) / fullRows;
    Corner L;
    // L is the point of the long edge level with the middle corner. Its x is worked out from the
    // row counts rather than f, which is coarser. The 64-bit division is kept for products that do
    // not fit 32 bits; both branches give the same quotient.
    const int64_t alongLong = int64_t((B.x - T.x) >> 8) * upperRows;
    const int32_t stepsLong =
        alongLong == int32_t(alongLong) ? int32_t(alongLong) / fullRows : int32_t(alongLong / fullRows);
    L.x = T.x + stepsLong * 256;
    for (int k = 0; k < kAttributes; ++k)
        L.a[k] = int32_t(T.a[k] + int64_t(f) * ((int64_t(B.a[k]) - T.a[k]) >> 8));

    // A sliver less than a pixel wide at its middle row still covers a pixel on some rows, where its
    // neighbours leave them to it: it is filled with its attributes flat across each row.
    const int32_t w = (L.x - M.x) >> 16;
    // The sign of w says which side the long edge is on: positive means right of the middle
    // corner. r is 1/w in 16.16 and carries that sign, so the gradients still point to the right
    // when w is negative.
    const int32_t r = w == 0 ? 0 : 65536 / w;
    int32_t grad[kAttributes];
    // Attributes are linear over the triangle, so one gradient, taken along the middle row, serves
    // all rows. With w = 16, r is 4096 and a difference of 64.0 gives 4.0 per pixel.
    for (int k = 0; k < kAttributes; ++k)
        grad[k] = int32_t((int64_t(r) * ((int64_t(L.a[k]) - M.a[k]) >> 8)) >> 8);
    // The left end of the middle row, where the upper part's left edge ends and the lower part's
    // begins.
    const Corner &leftEnd = w >= 0 ? M : L;

    // A flat face has one light index for all its pixels, so it is found once here. This has to
    // precede the calls to part, because row copies the state.
    if (s.lit && s.flat) {
        state.faceIndex = faceLightIndex(faceNormal[0], faceNormal[1], faceNormal[2], faceAxes);
        state.faceColour = F::times(tables.diffuse()[state.faceIndex], s.colour);
        if (s.mode == DetailLevel::Environment && s.env != nullptr) {
            state.faceEnvU = lightDot(faceNormal[0], faceNormal[1], faceNormal[2], faceAxes.x) & s.envMask;
            state.faceEnvV = lightDot(faceNormal[0], faceNormal[1], faceNormal[2], faceAxes.y) & s.envMask;
        }
    }

    // Edge x is stepped exactly, as a function of the edge's two ends only, so that two triangles
    // sharing an edge put it at the same place on every row: one fills the columns left of it, the
    // other those from it on.
    EdgeWalk longEdge(T.x, B.x, top->sy, bot->sy);
    // Rows firstRow .. endRow - 1 between two edges; the left edge's attributes run from leftFrom
    // to leftTo over |rows| rows.
    auto part = [&](int32_t firstRow, int32_t endRow, int32_t rows, const Corner &leftFrom,
                    const Corner &leftTo, EdgeWalk &left, EdgeWalk &right) {
        // rows is the edge's full height, not the clipped count, so clipping does not change the
        // slope. Both callers make sure it is above zero.
        const int32_t g = 65536 / rows;
        int32_t slope[kAttributes], value[kAttributes];
        for (int k = 0; k < kAttributes; ++k)
            slope[k] = int32_t((int64_t(g) * ((int64_t(leftTo.a[k]) - leftFrom.a[k]) >> 8)) >> 8);
        for (int k = 0; k < kAttributes; ++k)
            value[k] = leftFrom.a[k];
        int32_t y = firstRow;
        if (y < 0) {
            // Rows above the surface are skipped in one multiplication: a part starting at row -3
            // moves its attributes three slopes on and begins at row 0.
            const int64_t skip = -int64_t(y);
            for (int k = 0; k < kAttributes; ++k)
                value[k] = int32_t(value[k] + slope[k] * skip);
            y = 0;
        }
        // In the lower part the long edge usually stands on the right row already, left there by
        // the upper part, and startAt returns at once. It jumps when the upper part was not drawn.
        left.startAt(y);
        right.startAt(y);
        for (; y < endRow; ++y) {
            row<P>(y, left.x, right.x, value, grad);
            left.step();
            right.step();
            for (int k = 0; k < kAttributes; ++k)
                value[k] = int32_t(uint32_t(value[k]) + uint32_t(slope[k]));
        }
    };
    // A flat top leaves no upper rows, and a middle corner above the surface leaves none visible.
    if (mid->sy >= 0 && upperRows > 0) {
        EdgeWalk shortEdge(T.x, M.x, top->sy, mid->sy);
        part(top->sy, std::min(mid->sy, target.height), upperRows, T, leftEnd, w >= 0 ? shortEdge : longEdge,
             w >= 0 ? longEdge : shortEdge);
    }
    if (mid->sy < target.height && lowerRows > 0) {
        EdgeWalk shortEdge(M.x, B.x, mid->sy, bot->sy);
        // Starts again from leftEnd, so rounding gathered by the upper part's attribute steps is
        // not carried into this one.
        part(mid->sy, std::min(bot->sy, target.height), lowerRows, leftEnd, B, w >= 0 ? shortEdge : longEdge,
             w >= 0 ? longEdge : shortEdge);
    }
}

template <typename P>
void Rasterizer::row(int32_t y, int32_t xl, int32_t xr, const int32_t *start, const int32_t *grad) {
    using F = typename FormatOf<P>::Type;
    // The span includes the left column and excludes the right one: edges at 10.5 and 14.2 fill
    // columns 10 to 13, and the neighbour starts at 14.
    int32_t a = xl >> 16;
    const int32_t b = std::min(xr >> 16, target.width);
    // Also rejects crossed edges, where the left column is not below the right one.
    if (!(a < b && b > 0))
        return;
    // Running values as unsigned words: they wrap instead of overflowing, and the texel, light and
    // environment indices only take bits below the top, so the shifts give the same indices.
    uint32_t z = uint32_t(start[kZ]), u = uint32_t(start[kU]), v = uint32_t(start[kV]),
             s = uint32_t(start[kS]), t = uint32_t(start[kT]);
    const uint32_t dz = uint32_t(grad[kZ]), du = uint32_t(grad[kU]), dv = uint32_t(grad[kV]),
                   ds = uint32_t(grad[kS]), dt = uint32_t(grad[kT]);
    // The attributes belong to the first column of the unclipped span, so they are moved on by the
    // columns cut off before drawing starts at 0.
    if (a < 0) {
        const uint32_t skip = uint32_t(-a);
        z += dz * skip;
        u += du * skip;
        v += dv * skip;
        s += ds * skip;
        t += dt * skip;
        a = 0;
    }
    P *pixel = reinterpret_cast<P *>(target.origin + ptrdiff_t(y) * target.pitch) + a;
    uint32_t *depth = target.depth + size_t(y) * size_t(target.depthStride) + size_t(a);
    const int32_t count = b - a;
    // A local copy: the pixel stores could otherwise alias the state and force reloads per pixel.
    const Shading st = state;
    const bool writeDepth = depthWrite;
    const P *texels = static_cast<const P *>(st.texels);
    const int32_t wm = st.texWidthMask, hm = st.texHeightMask, us = st.uShift;
    const int32_t key = st.key;

    if (st.fastPath) {
        for (int32_t i = 0; i < count; ++i, z += dz, u += du, v += dv) {
            if (!(z < depth[i]))
                continue;
            // Masking repeats the texture: with a width of 64, column 70 wraps to 6, and row 3
            // starts at 3 << 6 = 192, so the index is 198.
            const P texel = texels[((u >> 16) & wm) + (((v >> 16) & hm) << us)];
            // A keyed texel leaves depth alone as well, so that things behind the hole can still
            // be drawn later.
            if (int32_t(texel) != key) {
                pixel[i] = texel;
                depth[i] = z;
            }
        }
        return;
    }

    const uint32_t *diffuse = tables.diffuse();
    const uint32_t *specular = tables.specular();
    const P *alphaTexels = static_cast<const P *>(st.alphaTexels);
    const P *env = static_cast<const P *>(st.env);
    const DetailLevel mode = st.mode;
    for (int32_t i = 0; i < count; ++i, z += dz, u += du, v += dv, s += ds, t += dt) {
        if (!(z < depth[i]))
            continue;
        uint32_t colour = st.colour;
        // Stays 0 on untextured surfaces. The alpha lookup below also uses it, which works because
        // alphaOn implies textured.
        int32_t index = 0;
        if (st.textured) {
            index = ((u >> 16) & wm) + (((v >> 16) & hm) << us);
            if (st.hasTexture)
                colour = texels[index];
        }
        // The key is compared before lighting, which would change the colour and hide the match.
        if (int32_t(colour) == key)
            continue;
        const uint32_t dst = pixel[i];
        uint32_t g = colour;
        if (mode == DetailLevel::Blended) {
            if (st.transparency != 0)
                g = F::blend(colour, dst, st.transparency);
        } else if (isLit(mode)) {
            // Dropping 18 bits divides the 0-254 light coordinates by 4 to give a grid cell: s =
            // 254 and t = 127 give column 63 and row 31, entry 2047. The masks keep the index
            // within the 4096 filled entries.
            const int32_t j = st.flat ? st.faceIndex : ((((t >> 18) << 6) & 0xFFF) | ((s >> 18) & 63));
            uint32_t lit;
            if (st.hasTexture)
                lit = F::times(colour, diffuse[j]);
            else if (st.flat)
                lit = st.faceColour;
            else
                lit = F::times(st.colour, diffuse[j]);
            if (mode == DetailLevel::Lit) {
                g = lit;
            } else if (mode == DetailLevel::Specular) {
                // Transparency is applied before the highlight is added, so a highlight keeps its
                // full strength on a see-through surface.
                if (st.transparency != 0)
                    lit = F::blend(lit, dst, st.transparency);
                g = F::add(F::scale(specular[j], st.specularLevel), lit);
            } else {
                // An environment picture replaces the lit colour: the base starts black and takes
                // just the emissive colour. Without a picture the lit colour stays and the
                // specular table supplies m.
                uint32_t base = env != nullptr ? 0 : lit;
                if (st.emissive != 0)
                    base = F::add(base, st.emissive);
                if (st.transparency != 0)
                    base = F::blend(base, dst, st.transparency);
                uint32_t m;
                if (env != nullptr) {
                    const int32_t es = st.flat ? st.faceEnvU : ((s >> 16) & st.envMask);
                    const int32_t et = st.flat ? st.faceEnvV : ((t >> 16) & st.envMask);
                    m = env[es + (et << 8)];
                } else {
                    m = F::scale(specular[j], st.specularLevel);
                }
                g = F::add(m, base);
            }
        }
        if (st.fogOn) {
            // The upper 16 bits of z are whole depth units, the scale of the fog range.
            const int32_t d = int32_t(z >> 16);
            if (d > st.fogFront) {
                if (d > st.fogBack)
                    g = st.fogColour;
                else
                    g = F::blend(st.fogColour, g, ((st.fogBack - d) * st.fogScale) >> 8);
            }
        }
        // Comes after fog so that the fogged colour is what gets mixed with the destination. A
        // fully transparent pixel still goes on to the depth write, unlike a keyed one.
        if (st.alphaOn) {
            const uint32_t opacity = alphaTexels[index];
            if (!F::opaqueAlpha(opacity))
                g = F::blend(dst, g, F::alphaOf(opacity));
        }
        pixel[i] = P(g);
        if (writeDepth)
            depth[i] = z;
    }
}

} // namespace quillet
