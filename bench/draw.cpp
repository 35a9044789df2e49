// How fast the drawing context fills, draws shapes and text, and copies, on a 240 x 320 screen of
// either format. A direct cairo fill of the same polygon runs alongside as the yardstick for the
// shape path (which rasterises into a mask and paints the pixels itself).
#include "platform/draw.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

using namespace quillet::platform;

namespace {

// Times drawing operations on a context laid over memory that the benchmark itself holds. Screen
// joins the two: the context is declared after the vector and so is destroyed before the pixels it
// draws into. Pens, brushes and surfaces are prepared ahead of each loop, leaving the drawing to
// be timed; the font benchmark alone changes its font inside the loop. An item is one pass of the
// loop, which may hold several drawing calls.
struct Screen {
    std::vector<std::uint32_t> memory;
    std::unique_ptr<DrawContext> context;
    explicit Screen(PixelFormat format, int width = 240, int height = 320) {
        const int pitch = pixelPitch(format, width);
        // The pitch is in bytes and the vector holds 32-bit words, so the pitch has to be a
        // multiple of 4. A row of 480 bytes is 120 words, and 320 such rows are 38400.
        memory.assign(static_cast<std::size_t>(pitch / 4) * height, 0);
        context = DrawContext::over(memory.data(), width, height, pitch, format);
    }
};

PixelFormat formatOf(const benchmark::State &state) {
    return state.range(0) == 16 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
}

const Point kPolygon[] = {{20, 30}, {220, 60}, {180, 290}, {60, 250}, {10, 140}};

void FillScreen(benchmark::State &state) {
    Screen s(formatOf(state));
    // Grows on every pass, so no fill repeats the colour of the one before.
    std::uint32_t colour = 0;
    for (auto _ : state)
        s.context->fillRect({0, 0, 240, 320}, colour += 0x010203);
    state.SetItemsProcessed(state.iterations());
}

void FilledPolygon(benchmark::State &state) {
    Screen s(formatOf(state));
    s.context->setPen({0xFFFFFF, 1, true});
    s.context->setBrush({0xFF0000, true});
    for (auto _ : state)
        s.context->polygon(kPolygon);
    state.SetItemsProcessed(state.iterations());
}

void FilledPolygonCairoDirect(benchmark::State &state) {
    Screen s(formatOf(state));
    // Cairo draws into the screen's own memory without copying it, so the surface must be
    // destroyed before the screen goes. The pitch comes from the context so that both agree on
    // where a row starts.
    cairo_surface_t *surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char *>(s.memory.data()),
        formatOf(state) == PixelFormat::Rgb565 ? CAIRO_FORMAT_RGB16_565 : CAIRO_FORMAT_RGB24, 240, 320,
        s.context->pitch());
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (auto _ : state) {
        // Cairo's whole coordinates lie on the edges between pixels. Adding 0.5 aims at the centre
        // of the pixel, so (20, 30) becomes (20.5, 30.5).
        cairo_move_to(cr, kPolygon[0].x + 0.5, kPolygon[0].y + 0.5);
        for (const Point &p : kPolygon)
            cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        // Keeps the path so that the outline can use it again; cairo_stroke then clears it, and
        // the next pass starts with an empty path.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations());
}

void InvertedCircles(benchmark::State &state) {
    Screen s(formatOf(state));
    s.context->setPen({0, 1, true});
    s.context->setInverting(true);
    for (auto _ : state) {
        s.context->ellipse({90, 130, 150, 190});
        s.context->line({120, 160}, {200, 60});
    }
    state.SetItemsProcessed(state.iterations());
}

void TextLine(benchmark::State &state) {
    Screen s(formatOf(state));
    s.context->setFont({15, 400, false, false, u""});
    for (auto _ : state)
        s.context->drawText(10, 12, u"Hole 3 / Par 4");
    state.SetItemsProcessed(state.iterations());
}

void TextInBox(benchmark::State &state) {
    Screen s(formatOf(state));
    s.context->setFont({16, 700, false, false, u""});
    for (auto _ : state)
        s.context->drawTextInBox({10, 100, 230, 180},
                                 u"Nice shot! The ball travelled 212.4 yards onto the green.",
                                 TextAlign::Centre);
    state.SetItemsProcessed(state.iterations());
}

void SwitchingFonts(benchmark::State &state) {
    Screen s(formatOf(state));
    const FontSpec fonts[] = {{14, 400, false, false, u""}, {16, 700, false, false, u""}};
    int i = 0;
    for (auto _ : state) {
        // The index flips before it is used, so the passes take fonts 1, 0, 1, 0 and each one
        // really changes the font.
        s.context->setFont(fonts[i ^= 1]);
        s.context->drawText(10, 12, u"Birdie!");
    }
    state.SetItemsProcessed(state.iterations());
}

void CopyScreen(benchmark::State &state) {
    Screen from(formatOf(state)), to(formatOf(state));
    for (auto _ : state)
        to.context->copyFrom(*from.context, 0, 0, {0, 0, 240, 320});
    state.SetItemsProcessed(state.iterations());
}

void StretchKeyed(benchmark::State &state) {
    // Half the size in both directions, so each source pixel covers four at the destination. The
    // source is never drawn on and stays zero, so none of its pixels has the key colour 0xFF00FF.
    Screen from(formatOf(state), 120, 160), to(formatOf(state));
    for (auto _ : state)
        to.context->stretchFrom(*from.context, {0, 0, 240, 320}, {0, 0, 120, 160}, 0xFF00FF);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(FillScreen)->Arg(16)->Arg(32);
BENCHMARK(FilledPolygon)->Arg(16)->Arg(32);
BENCHMARK(FilledPolygonCairoDirect)->Arg(16)->Arg(32);
BENCHMARK(InvertedCircles)->Arg(16)->Arg(32);
BENCHMARK(TextLine)->Arg(16)->Arg(32);
BENCHMARK(TextInBox)->Arg(16)->Arg(32);
BENCHMARK(SwitchingFonts)->Arg(16)->Arg(32);
BENCHMARK(CopyScreen)->Arg(16)->Arg(32);
BENCHMARK(StretchKeyed)->Arg(16)->Arg(32);

BENCHMARK_MAIN();
