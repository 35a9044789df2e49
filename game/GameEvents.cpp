/*
 * Writes the course of a round to the event log, one named line of key and value pairs per event.
 * Each logger first checks that the log is on and otherwise leaves without building anything. The
 * page is only read, so a line shows its state at the moment of the call, and callers must update
 * strokes and launch values beforehand if the line is to include them.
 */
#include "game/GameEvents.h"

#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/LieLook.h"
#include "platform/EventLog.h"

#include <string>

namespace quillet {

namespace {

using platform::EventLine;

EventLine playerLine(std::string_view name, const GameCanvas &page) {
    EventLine line(name);
    line.add("hole", page.holeNo).add("player", page.currentPlayer);
    return line;
}

// Hands back the line it was given so that more pairs can be chained on. Without a ball the
// coordinates are those of a default Vec3.
EventLine &addPlace(EventLine &line, const GameCanvas &page) {
    const Vec3 p = page.ball ? page.ball->location : Vec3();
    line.add("x", p.x).add("y", p.y).add("z", p.z);
    return line;
}

std::u16string_view lieText(const GameCanvas &page) {
    // "-" stands for no ball at all, "O" for a ball whose lie has no look of its own.
    if (!page.ball)
        return u"-";
    const std::optional<LieLook> look = lieLook(*page.ball, page.hole.tee, page.current().finishedThisHole);
    return look ? look->text : u"O";
}

} // namespace

void logHoleStart(const GameCanvas &page) {
    if (!platform::eventLogEnabled())
        return;
    // The range check guards the array index; a hole number outside 1 to 9 is logged with par 0.
    const int32_t par = page.holeNo >= 1 && page.holeNo <= 9 ? page.hole.pars[size_t(page.holeNo - 1)] : 0;
    // What each player brought from the holes before, as the launch argument carried it.
    std::string strokes;
    // Scores of 4, 5 and 3 for one player and 5, 5 and 5 for the next give "12,15". A player
    // without scores still gets a 0, so the order matches the player numbers.
    for (const Player &player : page.players) {
        int32_t total = 0;
        for (int32_t n : player.scores)
            total += n;
        strokes += (strokes.empty() ? "" : ",") + std::to_string(total);
    }
    platform::logEvent(EventLine("hole")
                           .add("course", std::u16string_view(page.courseName))
                           .add("hole", page.holeNo)
                           .add("par", par)
                           .add("players", int(page.players.size()))
                           .add("strokes", strokes));
}

void logTurn(const GameCanvas &page) {
    if (!platform::eventLogEnabled())
        return;
    // The line needs a name of its own, as addPlace takes a non-const reference and a temporary
    // cannot bind to it.
    EventLine line = playerLine("turn", page);
    line.add("strokes", page.current().strokesOn(page.holeNo)).add("lie", lieText(page));
    platform::logEvent(addPlace(line, page));
}

void logStrike(const GameCanvas &page, int32_t power) {
    if (!platform::eventLogEnabled())
        return;
    EventLine line = playerLine("strike", page);
    // Speed and angle come from the page and not from the power given, so the launch must be
    // computed before this call.
    line.add("club", clubName(page.club()))
        .add("stroke", strokeName(page.stroke()))
        .add("power", power)
        .add("speed", page.launchSpeed)
        .add("angle", page.launchAngle);
    platform::logEvent(line);
}

// The yards are passed in because the page keeps its lastShotYards private.
void logRest(const GameCanvas &page, float yards) {
    if (!platform::eventLogEnabled())
        return;
    EventLine line = playerLine("rest", page);
    addPlace(line, page).add("lie", lieText(page)).add("yards", yards);
    platform::logEvent(line);
}

void logHoled(const GameCanvas &page) {
    if (!platform::eventLogEnabled())
        return;
    EventLine line = playerLine("holed", page);
    platform::logEvent(line.add("strokes", page.current().strokesOn(page.holeNo)));
}

void logHoleFinished(const GameCanvas &page) {
    if (platform::eventLogEnabled())
        platform::logEvent(EventLine("finished").add("hole", page.holeNo));
}

void logPenalty(const GameCanvas &page, std::string_view kind) {
    if (!platform::eventLogEnabled())
        return;
    EventLine line = playerLine("penalty", page);
    // The count is whatever the page holds now; a penalty stroke shows only if it was added before
    // the call.
    platform::logEvent(line.add("kind", kind).add("strokes", page.current().strokesOn(page.holeNo)));
}

} // namespace quillet
