/*
 * Picks one icon and letter by a chain of tests in which the first that holds wins, so their order
 * is the rule: a ball still at the tee point shows T even when a ground flag is set too.
 */
#include "game/LieLook.h"

#include "game/Ball.h"

namespace quillet {

std::optional<LieLook> lieLook(const Ball &ball, const Vec3 &tee, bool playerFinished) {
    if (ball.isOutOfBoundary)
        return std::nullopt;
    if (ball.location == tee)
        return LieLook{u"GUI\\icons\\iconTee.gif", u"T"};
    // Ahead of the ground tests, so a finished player shows the cup even while the ball's green
    // flag is set.
    if (playerFinished)
        return LieLook{u"GUI\\icons\\iconCup.gif", u"C"};
    if (ball.isInGreen)
        return LieLook{u"GUI\\icons\\iconGreen.gif", u"G"};
    if (ball.isInTGround)
        return LieLook{u"GUI\\icons\\iconGreen.gif", u"TG"};
    if (ball.isInFairway)
        return LieLook{u"GUI\\icons\\iconFairway.gif", u"F"};
    if (ball.isInbunker)
        return LieLook{u"GUI\\icons\\iconBunker.gif", u"B"};
    if (ball.isInWater)
        return LieLook{u"GUI\\icons\\iconWater.gif", u"W"};
    return LieLook{u"GUI\\icons\\iconRough.gif", u"R"};
}

} // namespace quillet
