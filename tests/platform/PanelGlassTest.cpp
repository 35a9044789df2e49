#include "platform/PanelGlass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace quillet::platform;

namespace {

const std::uint32_t *identityWiden() {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(65536);
        for (std::uint32_t v = 0; v < 65536; ++v)
            t[v] = v;
        return t;
    }();
    return table.data();
}

} // namespace

// Turning twice is the turn of the two together, and four quarter turns bring every point home.
TEST(PanelGlass, TurnsComposeAsTheirSum) {
    const int turns[] = {0, 1, 2, 4};
    const int w = 5, h = 3;
    for (int a : turns)
        for (int b : turns) {
            const int both = composeTurns(a, b);
            const bool quarter = a == 1 || a == 4;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const TurnedPoint p = turnPoint(a, x, y, w, h);
                    const TurnedPoint q = turnPoint(b, p.x, p.y, quarter ? h : w, quarter ? w : h);
                    const TurnedPoint r = turnPoint(both, x, y, w, h);
                    EXPECT_EQ(q.x, r.x) << a << "+" << b;
                    EXPECT_EQ(q.y, r.y) << a << "+" << b;
                }
        }
    EXPECT_EQ(composeTurns(1, 4), 0);
    EXPECT_EQ(composeTurns(4, 4), 2);
    EXPECT_EQ(composeTurns(3, 0), -1);
    EXPECT_EQ(turnDegrees(4), 270);
}

// The glass undoes what the display did: a picture written into the panel through a turn comes back
// upright, on a portrait and a landscape-mounted panel, with and without doubling.
TEST(PanelGlass, GlassShowsThePanelUpright) {
    struct Case {
        int panelWidth, panelHeight, scale, mounting, orientation;
    };
    const Case cases[] = {
        {4, 6, 1, 0, 0}, {4, 6, 1, 0, 1}, {4, 6, 1, 0, 2}, {4, 6, 1, 0, 4},  {6, 4, 1, 4, 0},
        {6, 4, 1, 4, 1}, {6, 4, 1, 1, 0}, {6, 4, 1, 1, 2}, {8, 12, 2, 0, 0}, {8, 12, 2, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panelWidth << "x" << c.panelHeight << " mounting "
                                          << c.mounting << " orientation " << c.orientation);
        const PanelLayout layout{c.panelWidth, c.panelHeight, c.scale, c.mounting};
        // The upright device's glass, then the screen as turned by the user.
        const int deviceWidth = (c.mounting == 0 ? c.panelWidth : c.panelHeight) / c.scale;
        const int deviceHeight = (c.mounting == 0 ? c.panelHeight : c.panelWidth) / c.scale;
        const bool quarter = c.orientation == 1 || c.orientation == 4;
        const int gw = quarter ? deviceHeight : deviceWidth, gh = quarter ? deviceWidth : deviceHeight;
        // Every glass pixel gets its own value, written where the display's turn puts it.
        std::vector<std::uint16_t> panel(std::size_t(c.panelWidth) * c.panelHeight, 0xFFFF);
        const int turn = glassToPanelTurn(layout, c.orientation);
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                const TurnedPoint p = turnPoint(turn, x, y, gw, gh);
                panel[std::size_t(p.y * c.scale) * c.panelWidth + p.x * c.scale] =
                    static_cast<std::uint16_t>(y * gw + x);
            }
        std::vector<std::uint32_t> glass(std::size_t(gw) * gh, 0xDEAD);
        panelToGlass(panel.data(), layout, c.orientation, glass.data(), gw, gh, identityWiden());
        for (int i = 0; i < gw * gh; ++i)
            ASSERT_EQ(glass[i], std::uint32_t(i)) << "glass pixel " << i;
    }
}

// A glass larger than the panel keeps what it had where there is no panel under it.
TEST(PanelGlass, GlassBeyondThePanelIsLeftAlone) {
    const std::vector<std::uint16_t> panel(4 * 4, 7);
    std::vector<std::uint32_t> glass(6 * 4, 0xDEAD);
    panelToGlass(panel.data(), {4, 4, 1, 0}, 0, glass.data(), 6, 4, identityWiden());
    EXPECT_EQ(glass[3], 7u);
    EXPECT_EQ(glass[4], 0xDEADu);
    EXPECT_EQ(glass[23], 0xDEADu);
}
