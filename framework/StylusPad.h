#pragma once
// A drag on an empty part of a page that acts like the arrow keys: the direction from where the
// stylus went down to where it is now sets the arrow bits of the page's key state.

#include "framework/KeyState.h"

#include <cstdint>

namespace quillet {

struct PadPoint {
    int x = 0, y = 0;
    bool operator==(const PadPoint &) const = default;
};

// Draws in inverting mode (every pixel under the pen inverted), without filling.
class InvertingPen {
public:
    virtual ~InvertingPen() = default;
    virtual void circle(int centreX, int centreY, int radius) = 0;
    virtual void line(int x0, int y0, int x1, int y1) = 0;
};

namespace platform {
class DrawContext;
}

// Inverts the pixels of a drawing context under a pen of the given width.
class DrawContextPen : public InvertingPen {
public:
    DrawContextPen(platform::DrawContext &context, int penWidth);
    ~DrawContextPen() override;
    void circle(int centreX, int centreY, int radius) override;
    void line(int x0, int y0, int x1, int y1) override;

private:
    platform::DrawContext &context;
    bool wasInverting;
};

enum PadDirection : int {
    kPadNone = -1,
    kPadRight = 0,
    kPadUp = 1,
    kPadLeft = 2,
    kPadDown = 3,
    kPadUpRight = 4,
    kPadUpLeft = 5,
    kPadDownLeft = 6,
    kPadDownRight = 7,
};

class StylusPad {
public:
    // radius in screen pixels (already scaled); directions 1 means four directions, else eight.
    StylusPad(KeyState &keys, int penWidth, int radius, int directions);

    // The direction of a drag by dx, dy (screen pixels, y down), or kPadNone inside the dead zone.
    static int classify(int dx, int dy, int radius, int directions);
    // The arrow bits of a direction.
    static std::uint32_t directionBits(int direction);
    // The end point drawn for a drag: moved onto the direction's axis or diagonal.
    static PadPoint snap(PadPoint start, PadPoint end, int direction);

    void start(int x, int y);
    void move(int x, int y);
    void end();
    // Classifies the drag and draws it: a circle round the start and the end and the line between.
    void draw(InvertingPen &pen);

    bool enabled = true;
    bool shown = false;
    int directions = 8;
    int radius = 10;
    int penWidth = 1;
    PadPoint startPoint, endPoint;
    int direction = kPadNone;
    PadPoint previousEnd{-100000, -100000};

private:
    KeyState &keys;
};

} // namespace quillet
