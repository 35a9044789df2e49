/*
 * Draws the cup's ring and the minimap's dots straight onto the finished picture, after turning
 * world positions into target pixels. The ring goes through the camera's projection, the dots
 * through the minimap's own scale. Both functions only read the page's state and draw nothing when
 * a part they need is absent.
 */
#include "game/HudMarks.h"

#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "platform/draw.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"

#include <cmath>

namespace quillet {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kCyan = 0x00FFFF, kYellow = 0xFFFF00;
constexpr int32_t kNearestCup = 20; // units in front of the camera
constexpr float kPulse = 8.0f;      // the ring's beat, radians a second of play
constexpr Vec3 kAimAhead(0.0f, 0.0f, 100.0f);

struct MarkPoint {
    int x = 0, y = 0;
    bool inside = false;
};

MarkPoint onMap(const Minimap &map, const Vec3 &p) {
    MarkPoint m{map.x + map.mapX(p.x), map.y + map.mapY(p.z)};
    // Points on the border count as outside.
    m.inside =
        m.x > map.x && m.x < map.x + map.picture.width() && m.y > map.y && m.y < map.y + map.picture.height();
    return m;
}

void dot(platform::DrawContext &dc, const MarkPoint &m, uint32_t colour) {
    if (!m.inside)
        return;
    dc.setPen({colour, 1, true});
    dc.rectangle({m.x - 1, m.y - 1, m.x + 1, m.y + 1});
}

} // namespace

void drawCupMarker(GameCanvas &page, Image &target) {
    Scene3D *world = page.parts.mainScene;
    platform::DrawContext *dc = target.context();
    if (!world || !dc || !page.parts.cup || (page.parts.scorecard && page.parts.scorecard->visible))
        return;
    const std::optional<ProjectedPoint> cup = world->projectNode(*page.parts.cup);
    if (!cup || cup->depth <= kNearestCup)
        return;
    // The projection is relative to the 3D view, so the view's corner is added to get target
    // pixels.
    const int x = world->x + cup->x, y = world->y + cup->y;
    if (x <= 0 || y <= 0 || x >= target.width() || y >= target.height())
        return;
    // The sine changes sign every pi / 8 seconds, so the radius is 5 for about 0.39 seconds and
    // then 4 for as long.
    const int r = std::sin(kPulse * page.playClock) > 0.0f ? 5 : 4;
    dc->setPen({kWhite, 1, true});
    dc->setBrush({});
    dc->ellipse({x - r, y - r, x + r, y + r});
}

void drawMinimapMarks(GameCanvas &page, Image &target) {
    platform::DrawContext *dc = target.context();
    if (!dc || !page.hole.minimap || !page.ball)
        return;
    const Minimap &map = *page.hole.minimap;
    dc->setBrush({});
    for (size_t i = 0; i < page.players.size(); ++i)
        if (int32_t(i) != page.currentPlayer)
            dot(*dc, onMap(map, page.players[i].location), kCyan);
    // Drawn after the other players' dots, so the ball in play stays on top where they overlap.
    const MarkPoint ball = onMap(map, page.ball->location);
    dot(*dc, ball, kYellow);
    dc->setPen({kWhite, 1, true});
    if (page.ball->isStill && !page.ball->isOutOfBoundary) {
        // The point 100 units ahead is taken in the ball's own space, so the line turns with the
        // ball.
        const MarkPoint ahead = onMap(map, transformPoint(page.ball->group().matrix, kAimAhead));
        dc->line({ball.x, ball.y}, {ahead.x, ahead.y});
    }
}

} // namespace quillet
