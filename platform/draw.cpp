#include "platform/draw.h"

#include "base/Colour.h"
#include "platform/files.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace quillet::platform {

const FontSpec kStockFont{16, 400, false, false, u"Tahoma"};

namespace {

constexpr int kMaxSide = 32767; // cairo's limit for image surfaces
constexpr int kMaxFontHeight = 1024;
constexpr int kMaxPenWidth = 1024;
constexpr int kCoordinateLimit = 1 << 20; // far outside any picture, well inside cairo's fixed point
constexpr std::size_t kFontCacheLimit = 256;

cairo_format_t cairoFormat(PixelFormat format) {
    return format == PixelFormat::Rgb565 ? CAIRO_FORMAT_RGB16_565 : CAIRO_FORMAT_RGB24;
}

// Coordinates from the caller are brought into this range first, so that no sum or width of them
// can overflow.
int clampCoordinate(int v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

Rect clampRect(const Rect &r) {
    return {clampCoordinate(r.left), clampCoordinate(r.top), clampCoordinate(r.right),
            clampCoordinate(r.bottom)};
}

// Font options fixed once for every context, so that text never depends on the desktop's settings.
cairo_font_options_t *fixedFontOptions() {
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_RGB);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        return o;
    }();
    return options;
}

void fixContextOptions(PangoContext *context) {
    pango_cairo_context_set_font_options(context, fixedFontOptions());
    pango_cairo_context_set_resolution(context, 96.0);
    pango_context_set_round_glyph_positions(context, TRUE);
}

struct DescriptionDeleter {
    void operator()(PangoFontDescription *d) const { pango_font_description_free(d); }
};
using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

PangoFontDescription *describe(const FontSpec &spec, int pangoSize) {
    PangoFontDescription *d = pango_font_description_new();
    pango_font_description_set_family(d, toUtf8(spec.face).c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(spec.weight, 100, 1000)));
    pango_font_description_set_style(d, spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, pangoSize);
    return d;
}

// Fonts by their attributes, made once and shared by every context: finding a face through
// fontconfig and measuring it is far dearer than drawing a line of text. The layouts copy the
// description they are given, so the cache may be emptied at any time.
class FontCache {
public:
    const PangoFontDescription *find(const FontSpec &spec) {
        for (const auto &[key, description] : entries)
            if (key == spec)
                return description.get();
        if (entries.size() >= kFontCacheLimit)
            entries.clear();
        entries.emplace_back(spec, make(spec));
        return entries.back().second.get();
    }

private:
    // The height asks for ascent plus descent in pixels, while pango sizes fonts by their em: each
    // face (with its weight and slant) is measured once at a large size, and the em scaled to give
    // the asked height.
    Description make(const FontSpec &spec) {
        FontSpec face = spec;
        face.height = 0;
        face.underline = false;
        double ratio = 0;
        for (const auto &[key, value] : ratios)
            if (key == face)
                ratio = value;
        if (ratio == 0) {
            if (!measuring) {
                measuring = pango_font_map_create_context(pango_cairo_font_map_get_default());
                fixContextOptions(measuring);
            }
            constexpr int kProbePixels = 1000;
            Description probe(describe(spec, kProbePixels * PANGO_SCALE));
            PangoFontMetrics *metrics = pango_context_get_metrics(measuring, probe.get(), nullptr);
            const int extent =
                pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
            pango_font_metrics_unref(metrics);
            ratio = extent > 0 ? static_cast<double>(extent) / (kProbePixels * PANGO_SCALE) : 1.0;
            if (ratios.size() >= kFontCacheLimit)
                ratios.clear();
            ratios.emplace_back(face, ratio);
        }
        const int size = std::max(1, static_cast<int>(std::lround(spec.height / ratio * PANGO_SCALE)));
        return Description(describe(spec, size));
    }

    std::vector<std::pair<FontSpec, Description>> entries;
    std::vector<std::pair<FontSpec, double>> ratios; // by face, weight and slant; height 0
    PangoContext *measuring = nullptr;
};

FontCache &fontCache() {
    static FontCache cache;
    return cache;
}

std::uint32_t readRaw(const std::uint8_t *row, int x, PixelFormat format) {
    if (format == PixelFormat::Rgb565) {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

void writeRaw(std::uint8_t *row, int x, PixelFormat format, std::uint32_t raw) {
    if (format == PixelFormat::Rgb565) {
        const auto v = static_cast<std::uint16_t>(raw);
        std::memcpy(row + x * 2, &v, 2);
    } else {
        std::memcpy(row + x * 4, &raw, 4);
    }
}

std::uint32_t toRaw(std::uint32_t colour, PixelFormat format) {
    return format == PixelFormat::Rgb565 ? toRgb565(colour) : (colour & 0xFFFFFF);
}

std::uint32_t fromRaw(std::uint32_t raw, PixelFormat format) {
    return format == PixelFormat::Rgb565 ? fromRgb565(static_cast<std::uint16_t>(raw)) : (raw & 0xFFFFFF);
}

Rect intersect(const Rect &a, const Rect &b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

} // namespace

void warmUpFonts() {
    pango_cairo_font_map_get_default();
}

int pixelPitch(PixelFormat format, int width) {
    if (width <= 0 || width > kMaxSide)
        return -1;
    return cairo_format_stride_for_width(cairoFormat(format), width);
}

FontSpec FontSpec::normalised() const {
    FontSpec n = *this;
    if (n.face.empty())
        n.face = u"Arial";
    if (n.face.size() > 31)
        n.face.resize(31);
    return n;
}

// Everything that belongs to cairo and pango. The mask is an 8-bit picture of the context's size in
// which shapes are rasterised before their pixels are painted or inverted; it is all zero between
// shapes, and made the first time a shape is drawn.
struct DrawContext::Cairo {
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    PangoLayout *layout = nullptr;
    PangoAttrList *underline = nullptr;
    cairo_surface_t *mask = nullptr;
    cairo_t *maskCr = nullptr;
    bool fontApplied = false;

    ~Cairo() {
        if (maskCr)
            cairo_destroy(maskCr);
        if (mask)
            cairo_surface_destroy(mask);
        if (underline)
            pango_attr_list_unref(underline);
        if (layout)
            g_object_unref(layout);
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
    }
};

std::unique_ptr<DrawContext> DrawContext::over(void *pixels, int width, int height, int pitch,
                                               PixelFormat format) {
    if (pixels == nullptr || reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0 || height <= 0 ||
        height > kMaxSide)
        return nullptr;
    const int minimum = pixelPitch(format, width);
    if (minimum < 0 || pitch < minimum || pitch % 4 != 0)
        return nullptr;
    auto cairo = std::make_unique<Cairo>();
    cairo->surface = cairo_image_surface_create_for_data(static_cast<unsigned char *>(pixels),
                                                         cairoFormat(format), width, height, pitch);
    if (cairo_surface_status(cairo->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo->cr = cairo_create(cairo->surface);
    if (cairo_status(cairo->cr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    auto context = std::make_unique<DrawContext>(Token{}, Memory{pixels, width, height, pitch, format},
                                                 std::move(cairo));
    context->currentFont = FontSpec{}.normalised();
    return context;
}

DrawContext::DrawContext(Token, const Memory &memory, std::unique_ptr<Cairo> cairo)
    : memory(memory), cairo(std::move(cairo)) {}

DrawContext::~DrawContext() = default;

// --- fonts and text -----------------------------------------------------------------------------

// Most contexts belong to textures that never show text, so the layout and the font are made the
// first time text is drawn or measured.
void DrawContext::setFont(const FontSpec &spec) {
    FontSpec wanted = spec.normalised();
    if (wanted.height < 1 || wanted.height > kMaxFontHeight)
        wanted = kStockFont;
    if (wanted == currentFont)
        return;
    currentFont = std::move(wanted);
    cairo->fontApplied = false;
}

void DrawContext::prepareLayout(std::u16string_view text, int wrapWidth, TextAlign align) {
    // The program's texts end at their first zero character.
    text = text.substr(0, text.find(u'\0'));
    if (!cairo->layout) {
        cairo->layout = pango_cairo_create_layout(cairo->cr);
        fixContextOptions(pango_layout_get_context(cairo->layout));
        pango_layout_context_changed(cairo->layout);
        pango_layout_set_wrap(cairo->layout, PANGO_WRAP_WORD);
        cairo->underline = pango_attr_list_new();
        pango_attr_list_insert(cairo->underline, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    if (!cairo->fontApplied) {
        pango_layout_set_font_description(cairo->layout, fontCache().find(currentFont));
        pango_layout_set_attributes(cairo->layout, currentFont.underline ? cairo->underline : nullptr);
        cairo->fontApplied = true;
    }
    const std::string utf8 = toUtf8(text);
    pango_layout_set_text(cairo->layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_width(cairo->layout,
                           wrapWidth < 0 ? -1 : std::min(wrapWidth, kCoordinateLimit) * PANGO_SCALE);
    pango_layout_set_alignment(cairo->layout, align == TextAlign::Centre  ? PANGO_ALIGN_CENTER
                                              : align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
}

void DrawContext::showLayout(int x, int y, const Rect *clip) {
    cairo_t *cr = cairo->cr;
    // The program writes pixels behind cairo's back between calls.
    cairo_surface_mark_dirty(cairo->surface);
    cairo_save(cr);
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->width(), clip->height());
        cairo_clip(cr);
    }
    cairo_set_source_rgb(cr, ((currentTextColour >> 16) & 0xFF) / 255.0,
                         ((currentTextColour >> 8) & 0xFF) / 255.0, (currentTextColour & 0xFF) / 255.0);
    cairo_move_to(cr, clampCoordinate(x), clampCoordinate(y));
    pango_cairo_show_layout(cr, cairo->layout);
    cairo_restore(cr);
    cairo_surface_flush(cairo->surface);

    if (memory.format == PixelFormat::Xrgb8888) {
        // cairo leaves the spare byte of 32-bit pixels undefined; the program's pictures keep it 0.
        PangoRectangle ink;
        pango_layout_get_pixel_extents(cairo->layout, &ink, nullptr);
        Rect touched{x + ink.x - 2, y + ink.y - 2, x + ink.x + ink.width + 2, y + ink.y + ink.height + 2};
        touched = intersect(touched, {0, 0, memory.width, memory.height});
        if (clip)
            touched = intersect(touched, *clip);
        for (int row = touched.top; row < touched.bottom; ++row) {
            auto *p =
                static_cast<std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(row) * memory.pitch;
            for (int col = touched.left; col < touched.right; ++col)
                p[col * 4 + 3] = 0;
        }
    }
}

void DrawContext::drawText(int x, int y, std::u16string_view text) {
    if (text.empty())
        return;
    prepareLayout(text, -1, TextAlign::Left);
    showLayout(clampCoordinate(x), clampCoordinate(y), nullptr);
}

void DrawContext::drawTextInBox(const Rect &unclamped, std::u16string_view text, TextAlign align) {
    const Rect box = clampRect(unclamped);
    if (text.empty() || box.empty())
        return;
    prepareLayout(text, box.width(), align);
    showLayout(box.left, box.top, &box);
}

TextSize DrawContext::measureText(std::u16string_view text) {
    prepareLayout(text, -1, TextAlign::Left);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(cairo->layout, nullptr, &logical);
    return {logical.width, logical.height};
}

TextSize DrawContext::measureTextInBox(int width, std::u16string_view text) {
    prepareLayout(text, std::clamp(width, 1, kCoordinateLimit), TextAlign::Left);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(cairo->layout, nullptr, &logical);
    return {logical.width, logical.height};
}

// --- shapes -------------------------------------------------------------------------------------

void DrawContext::rectangle(const Rect &box) {
    const Point corners[] = {{box.left, box.top}, {box.right, box.bottom}};
    drawShape(Shape::Rectangle, corners);
}

void DrawContext::ellipse(const Rect &box) {
    const Point corners[] = {{box.left, box.top}, {box.right, box.bottom}};
    drawShape(Shape::Ellipse, corners);
}

void DrawContext::polygon(std::span<const Point> points) {
    if (points.size() >= 2)
        drawShape(Shape::Polygon, points);
}

void DrawContext::line(Point from, Point to) {
    const Point ends[] = {from, to};
    drawShape(Shape::Line, ends);
}

// Shapes are rasterised into the mask without anti-aliasing and then painted pixel by pixel, so
// the colours land exactly in either format and the inverting mode can flip each covered pixel
// once.
void DrawContext::drawShape(Shape shape, std::span<const Point> points) {
    if (!cairo->mask) {
        cairo->mask = cairo_image_surface_create(CAIRO_FORMAT_A8, memory.width, memory.height);
        cairo->maskCr = cairo_create(cairo->mask);
        cairo_set_antialias(cairo->maskCr, CAIRO_ANTIALIAS_NONE);
        // Writing the coverage level straight in keeps pixman on its plain fill paths.
        cairo_set_operator(cairo->maskCr, CAIRO_OPERATOR_SOURCE);
        cairo_set_line_cap(cairo->maskCr, CAIRO_LINE_CAP_ROUND);
    }
    // Out of memory for the mask: shapes draw nothing rather than write through a null picture.
    if (cairo_status(cairo->maskCr) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_data(cairo->mask) == nullptr)
        return;
    cairo_t *cr = cairo->maskCr;
    const bool fill = currentBrush.solid && shape != Shape::Line;
    const bool outline = currentPen.visible;
    const double pen = std::clamp(currentPen.width, 1, kMaxPenWidth);

    const double x0 = clampCoordinate(points[0].x), y0 = clampCoordinate(points[0].y);
    const double x1 = clampCoordinate(points[1].x), y1 = clampCoordinate(points[1].y);
    const double w = x1 - x0, h = y1 - y0;
    if ((shape == Shape::Rectangle || shape == Shape::Ellipse) && (w <= 0 || h <= 0))
        return;

    auto addEllipse = [cr](double cx, double cy, double rx, double ry) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    auto addPolygon = [cr, points] {
        cairo_move_to(cr, clampCoordinate(points[0].x) + 0.5, clampCoordinate(points[0].y) + 0.5);
        for (const Point &p : points.subspan(1))
            cairo_line_to(cr, clampCoordinate(p.x) + 0.5, clampCoordinate(p.y) + 0.5);
        cairo_close_path(cr);
    };

    // Each pass rasterises into the mask and returns the pixels it may have touched.
    auto rasterise = [&](bool stroke) {
        cairo_new_path(cr);
        bool solidStroke = false; // an outline as wide as the shape covers all of it
        switch (shape) {
        case Shape::Rectangle:
            if (stroke && (w > pen && h > pen)) {
                cairo_rectangle(cr, x0 + pen / 2, y0 + pen / 2, w - pen, h - pen);
            } else {
                cairo_rectangle(cr, x0, y0, w, h);
                solidStroke = stroke;
            }
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            break;
        case Shape::Ellipse:
            if (stroke && (w > pen && h > pen)) {
                addEllipse(x0 + w / 2, y0 + h / 2, (w - pen) / 2, (h - pen) / 2);
            } else {
                addEllipse(x0 + w / 2, y0 + h / 2, w / 2, h / 2);
                solidStroke = stroke;
            }
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case Shape::Polygon:
            addPolygon();
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            break;
        case Shape::Line:
            cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
            cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
            break;
        }
        double l, t, r, b;
        if (stroke && !solidStroke) {
            cairo_set_line_width(cr, pen);
            cairo_stroke_extents(cr, &l, &t, &r, &b);
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr,
                                shape == Shape::Polygon ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_extents(cr, &l, &t, &r, &b);
            cairo_fill(cr);
        }
        return Rect{static_cast<int>(std::floor(l)) - 1, static_cast<int>(std::floor(t)) - 1,
                    static_cast<int>(std::ceil(r)) + 1, static_cast<int>(std::ceil(b)) + 1};
    };

    // Fill and outline share one mask: the fill at half coverage, the outline over it at full
    // coverage, so one pass over the pixels paints both (or inverts their union).
    Rect area{0, 0, 0, 0};
    auto grow = [&area](const Rect &more) {
        area = area.empty() ? more
                            : Rect{std::min(area.left, more.left), std::min(area.top, more.top),
                                   std::max(area.right, more.right), std::max(area.bottom, more.bottom)};
    };
    if (fill) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        grow(rasterise(false));
    }
    if (outline) {
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        grow(rasterise(true));
    }
    paintMask(area);
}

namespace {

template <typename Pixel> Pixel load(const std::uint8_t *row, int x) {
    Pixel v;
    std::memcpy(&v, row + x * sizeof(Pixel), sizeof(Pixel));
    return v;
}

template <typename Pixel> void store(std::uint8_t *row, int x, Pixel v) {
    std::memcpy(row + x * sizeof(Pixel), &v, sizeof(Pixel));
}

// Paints the covered pixels of one mask row: full coverage with the pen, half with the brush, any
// coverage inverted in the inverting mode. The row is taken in runs of equal coverage, eight mask
// bytes at a time where it can.
template <typename Pixel>
void paintRow(const std::uint8_t *coverage, std::uint8_t *row, int left, int right, bool invert, Pixel pen,
              Pixel brush, Pixel flip) {
    constexpr std::uint64_t kBytes = 0x0101010101010101ull;
    int x = left;
    while (x < right) {
        const std::uint8_t level = coverage[x];
        const std::uint64_t eightOfLevel = kBytes * level;
        int end = x + 1;
        std::uint64_t eight;
        while (end + 8 <= right && (std::memcpy(&eight, coverage + end, 8), eight == eightOfLevel))
            end += 8;
        while (end < right && coverage[end] == level)
            ++end;
        if (level != 0) {
            // Whole 64-bit words first, then the pixels left over.
            constexpr int kPerWord = 8 / sizeof(Pixel);
            std::uint8_t *p = row + x * sizeof(Pixel);
            const int n = end - x;
            const Pixel value = invert ? flip : (level >= 0xC0 ? pen : brush);
            std::uint64_t word = 0;
            for (int i = 0; i < kPerWord; ++i)
                word |= static_cast<std::uint64_t>(value) << (i * 8 * sizeof(Pixel));
            int i = 0;
            for (; i + kPerWord <= n; i += kPerWord) {
                std::uint64_t w = word;
                if (invert) {
                    std::memcpy(&w, p + i * sizeof(Pixel), 8);
                    w ^= word;
                }
                std::memcpy(p + i * sizeof(Pixel), &w, 8);
            }
            for (; i < n; ++i)
                store<Pixel>(p, i, invert ? static_cast<Pixel>(load<Pixel>(p, i) ^ flip) : value);
        }
        x = end;
    }
}

// One row of a copy: destination pixel left + i takes source column columns[i] (none when negative),
// converted between the formats, leaving out the key when there is one.
template <typename In, typename Out>
void copyRow(const std::uint8_t *in, std::uint8_t *out, const int *columns, int left, int count, bool keyed,
             std::uint32_t rawKey) {
    for (int i = 0; i < count; ++i) {
        const int sx = columns[i];
        if (sx < 0)
            continue;
        std::uint32_t raw = load<In>(in, sx);
        if constexpr (sizeof(In) == 4)
            raw &= 0xFFFFFF;
        if (keyed && raw == rawKey)
            continue;
        if constexpr (sizeof(In) == sizeof(Out))
            store<Out>(out, left + i, static_cast<Out>(raw));
        else if constexpr (sizeof(In) == 2)
            store<Out>(out, left + i, fromRgb565(static_cast<std::uint16_t>(raw)));
        else
            store<Out>(out, left + i, toRgb565(raw));
    }
}

} // namespace

void DrawContext::paintMask(const Rect &area) {
    const Rect clipped = intersect(area, {0, 0, memory.width, memory.height});
    cairo_surface_flush(cairo->mask);
    if (clipped.empty())
        return;
    std::uint8_t *mask = cairo_image_surface_get_data(cairo->mask);
    const int maskPitch = cairo_image_surface_get_stride(cairo->mask);
    const bool narrow = memory.format == PixelFormat::Rgb565;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
        std::uint8_t *coverage = mask + static_cast<std::ptrdiff_t>(y) * maskPitch;
        auto *row =
            static_cast<std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(y) * memory.pitch;
        if (narrow)
            paintRow<std::uint16_t>(coverage, row, clipped.left, clipped.right, invertingOn,
                                    toRgb565(currentPen.colour), toRgb565(currentBrush.colour), 0xFFFF);
        else
            paintRow<std::uint32_t>(coverage, row, clipped.left, clipped.right, invertingOn,
                                    currentPen.colour & 0xFFFFFF, currentBrush.colour & 0xFFFFFF, 0xFFFFFF);
        std::memset(coverage + clipped.left, 0, static_cast<std::size_t>(clipped.width()));
    }
    cairo_surface_mark_dirty(cairo->mask);
}

void DrawContext::fillRect(const Rect &box, std::uint32_t colour) {
    const Rect clipped = intersect(box, {0, 0, memory.width, memory.height});
    if (clipped.empty())
        return;
    const std::uint32_t raw = toRaw(colour, memory.format);
    auto *first =
        static_cast<std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(clipped.top) * memory.pitch;
    for (int x = clipped.left; x < clipped.right; ++x)
        writeRaw(first, x, memory.format, raw);
    const int bpp = bytesPerPixel(memory.format);
    for (int y = clipped.top + 1; y < clipped.bottom; ++y)
        std::memcpy(first + static_cast<std::ptrdiff_t>(y - clipped.top) * memory.pitch + clipped.left * bpp,
                    first + clipped.left * bpp, static_cast<std::size_t>(clipped.width()) * bpp);
}

// --- pixels and copies --------------------------------------------------------------------------

std::optional<std::uint32_t> DrawContext::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= memory.width || y >= memory.height)
        return std::nullopt;
    const auto *row =
        static_cast<const std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(y) * memory.pitch;
    return fromRaw(readRaw(row, x, memory.format), memory.format);
}

void DrawContext::setPixel(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= memory.width || y >= memory.height)
        return;
    auto *row = static_cast<std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(y) * memory.pitch;
    writeRaw(row, x, memory.format, toRaw(colour, memory.format));
}

void DrawContext::copyFrom(const DrawContext &source, int x, int y, const Rect &from) {
    const Rect f = clampRect(from);
    x = clampCoordinate(x);
    y = clampCoordinate(y);
    blit(source, {x, y, x + f.width(), y + f.height()}, f, std::nullopt);
}

void DrawContext::copyKeyedFrom(const DrawContext &source, int x, int y, const Rect &from,
                                std::uint32_t key) {
    const Rect f = clampRect(from);
    x = clampCoordinate(x);
    y = clampCoordinate(y);
    blit(source, {x, y, x + f.width(), y + f.height()}, f, key);
}

void DrawContext::stretchFrom(const DrawContext &source, const Rect &to, const Rect &from,
                              std::optional<std::uint32_t> key) {
    blit(source, clampRect(to), clampRect(from), key);
}

// One routine for every copy: destination pixel (x, y) of `to` reads the source pixel whose span in
// `from` holds the destination pixel's centre. Pixels that fall outside either picture are left out.
void DrawContext::blit(const DrawContext &source, const Rect &to, const Rect &from,
                       std::optional<std::uint32_t> key) {
    if (to.empty() || from.empty())
        return;
    const Rect visible = intersect(to, {0, 0, memory.width, memory.height});
    if (visible.empty())
        return;
    const std::int64_t dw = to.width(), dh = to.height(), sw = from.width(), sh = from.height();
    const bool scaled = dw != sw || dh != sh;

    // Source columns and rows for the visible part; -1 where they fall outside the source.
    std::vector<int> columns(static_cast<std::size_t>(visible.width()));
    for (int x = visible.left; x < visible.right; ++x) {
        const std::int64_t i = x - to.left;
        const std::int64_t sx = from.left + (scaled ? (2 * i + 1) * sw / (2 * dw) : i);
        columns[static_cast<std::size_t>(x - visible.left)] =
            sx >= 0 && sx < source.memory.width ? static_cast<int>(sx) : -1;
    }
    auto sourceRow = [&](int y) -> int {
        const std::int64_t j = y - to.top;
        const std::int64_t sy = from.top + (scaled ? (2 * j + 1) * sh / (2 * dh) : j);
        return sy >= 0 && sy < source.memory.height ? static_cast<int>(sy) : -1;
    };

    // Reading from the part of the picture being written: take a copy of the source first.
    std::vector<std::uint8_t> snapshot;
    const std::uint8_t *sourceBase = static_cast<const std::uint8_t *>(source.memory.pixels);
    if (&source == this &&
        !intersect(visible, intersect(from, {0, 0, memory.width, memory.height})).empty()) {
        snapshot.assign(sourceBase, sourceBase + static_cast<std::size_t>(memory.pitch) * memory.height);
        sourceBase = snapshot.data();
    }

    const PixelFormat sf = source.memory.format, df = memory.format;
    const bool keyed = key.has_value();
    const std::uint32_t rawKey = keyed ? toRaw(*key, sf) : 0;
    const int bpp = bytesPerPixel(df);
    auto *rowOf = sf == PixelFormat::Rgb565
                      ? (df == PixelFormat::Rgb565 ? &copyRow<std::uint16_t, std::uint16_t>
                                                   : &copyRow<std::uint16_t, std::uint32_t>)
                      : (df == PixelFormat::Rgb565 ? &copyRow<std::uint32_t, std::uint16_t>
                                                   : &copyRow<std::uint32_t, std::uint32_t>);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int sy = sourceRow(y);
        if (sy < 0)
            continue;
        const std::uint8_t *in = sourceBase + static_cast<std::ptrdiff_t>(sy) * source.memory.pitch;
        auto *out =
            static_cast<std::uint8_t *>(memory.pixels) + static_cast<std::ptrdiff_t>(y) * memory.pitch;
        const int firstColumn = columns.front();
        const int lastColumn = columns.back();
        if (!scaled && !keyed && sf == df && firstColumn >= 0 && lastColumn >= 0) {
            std::memmove(out + visible.left * bpp, in + firstColumn * bpp,
                         static_cast<std::size_t>(visible.width()) * bpp);
            continue;
        }
        rowOf(in, out, columns.data(), visible.left, visible.width(), keyed, rawKey);
    }
}

} // namespace quillet::platform

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUILLET_LEAK_CHECKED)
// fontconfig keeps its caches until the process ends and never frees them; they are not ours to free
// (its own clean-up call breaks the font map that still refers to them), so the leak checker is told
// to look past them. The sanitizer runtime looks these two hooks up by name.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_options();
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}
#endif
