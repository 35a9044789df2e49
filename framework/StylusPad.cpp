/*
 * Turns a drag into arrow key bits in two halves that meet in the stored direction: draw
 * classifies the drag, snaps its end and draws it, and move passes the bits of that direction to
 * the key state. A caller therefore has to draw between moves for a turn of the stylus to reach
 * the keys. start opens the drag, and move and end do nothing before that; end clears the arrows
 * again.
 */
#include "framework/StylusPad.h"

#include "platform/draw.h"

#include <cstdlib>

namespace quillet {

namespace {

// Unit vectors of the directions, times 1000 (diagonals) or 1414 (axes): right, up, left, down,
// up-right, up-left, down-left, down-right. Screen y grows downwards, so up is a negative dy.
constexpr int kX[8] = {1414, 0, -1414, 0, 1000, -1000, -1000, 1000};
constexpr int kY[8] = {0, 1414, 0, -1414, 1000, 1000, -1000, -1000};

} // namespace

DrawContextPen::DrawContextPen(platform::DrawContext &context, int penWidth)
    : context(context), wasInverting(context.inverting()) {
    context.setInverting(true);
    context.setPen({0xFFFFFF, penWidth, true});
    context.setBrush({0, false});
}

DrawContextPen::~DrawContextPen() {
    context.setInverting(wasInverting);
}

void DrawContextPen::circle(int x, int y, int r) {
    // The box spans 2r + 1 each way: x 50 and r 10 give 40 to 61.
    context.ellipse({x - r, y - r, x + r + 1, y + r + 1});
}

void DrawContextPen::line(int x0, int y0, int x1, int y1) {
    context.line({x0, y0}, {x1, y1});
}

StylusPad::StylusPad(KeyState &keys, int penWidth, int radius, int directions)
    : directions(directions), radius(radius), penWidth(penWidth), keys(keys) {}

int StylusPad::classify(int dx, int dy, int radius, int directions) {
    // The dead zone is a square: with radius 10, a drag of 9, 9 has no direction, but 10, 0 has
    // one.
    if (std::abs(dx) < radius && std::abs(dy) < radius)
        return kPadNone;
    const int count = directions == 1 ? 4 : 8;
    int best = kPadNone;
    long long bestScore = -14140;
    for (int i = 0; i < count; ++i) {
        // The score is the dot product of drag and direction, with dy flipped by the minus. For
        // the drag 30, -20, right scores 8 * 42420 and up-right 8 * 50000, so up-right wins.
        const long long score =
            static_cast<long long>(kX[i]) * 8 * dx - static_cast<long long>(kY[i]) * 8 * dy;
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

std::uint32_t StylusPad::directionBits(int direction) {
    switch (direction) {
    case kPadRight:
        return kKeyRight;
    case kPadUp:
        return kKeyUp;
    case kPadLeft:
        return kKeyLeft;
    case kPadDown:
        return kKeyDown;
    case kPadUpRight:
        return kKeyUp | kKeyRight;
    case kPadUpLeft:
        return kKeyUp | kKeyLeft;
    case kPadDownLeft:
        return kKeyDown | kKeyLeft;
    case kPadDownRight:
        return kKeyDown | kKeyRight;
    default:
        return 0;
    }
}

PadPoint StylusPad::snap(PadPoint s, PadPoint e, int dir) {
    const int dx = e.x - s.x, dy = e.y - s.y;
    // This is the signed maximum. Up-right from 100, 100 to 130, 80 has dx 30 and dy -20, so the
    // end is drawn at 130, 70.
    const int greater = dx > dy ? dx : dy;
    switch (dir) {
    case kPadUp:
    case kPadDown:
        return {s.x, e.y};
    case kPadLeft:
    case kPadRight:
        return {e.x, s.y};
    case kPadUpRight:
        return {s.x + greater, s.y - greater};
    case kPadUpLeft:
    case kPadDownRight:
        return {s.x + greater, s.y + greater};
    case kPadDownLeft:
        return {s.x - greater, s.y + greater};
    default:
        return e;
    }
}

void StylusPad::start(int x, int y) {
    if (!enabled)
        return;
    startPoint = endPoint = {x, y};
    shown = true;
}

void StylusPad::move(int x, int y) {
    if (!shown)
        return;
    endPoint = {x, y};
    // The direction is the one found when the pad was last drawn.
    keys.setArrows(directionBits(direction));
}

void StylusPad::end() {
    if (!shown)
        return;
    shown = false;
    keys.setArrows(0);
}

void StylusPad::draw(InvertingPen &pen) {
    direction = classify(endPoint.x - startPoint.x, endPoint.y - startPoint.y, radius, directions);
    const PadPoint e = snap(startPoint, endPoint, direction);
    pen.circle(startPoint.x, startPoint.y, radius);
    pen.circle(e.x, e.y, radius);
    pen.line(startPoint.x, startPoint.y, e.x, e.y);
    previousEnd = e;
}

} // namespace quillet
