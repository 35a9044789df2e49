#pragma once
// The game's lines in the run's event log: a hole begins, a turn begins, a shot is struck, the ball
// rests, a player holes out, the hole is finished, a penalty stroke. Players are named by index.

#include <cstdint>
#include <string_view>

namespace quillet {

class GameCanvas;

void logHoleStart(const GameCanvas &page);
void logTurn(const GameCanvas &page);
void logStrike(const GameCanvas &page, int32_t power);
void logRest(const GameCanvas &page, float yards);
void logHoled(const GameCanvas &page);
void logHoleFinished(const GameCanvas &page);
// |kind| is "water" or "out".
void logPenalty(const GameCanvas &page, std::string_view kind);

} // namespace quillet
