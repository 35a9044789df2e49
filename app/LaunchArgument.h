#pragma once
// The launch argument: the text after "ARG:" in the command line. Every move between the front end
// and the game, and every new hole, restarts the program with one, so it carries the whole state of
// a round: course, hole, seats with their characters, names and stroke counts, or the results.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

constexpr int kSeatCount = 4;
constexpr int kHoleCount = 9;

enum class LaunchForm { NewHole, Slot, Results, Template };

// "newhole", "slot", "results" or "template".
std::string_view launchFormName(LaunchForm form);

// The text after the first "ARG:" up to the end of the line; "cover" when there is none.
std::u16string findLaunchArgument(std::u16string_view commandLine);

// The four forms are told apart by substring tests in a fixed order: "course=", "slot",
// "round:results", anything else.
LaunchForm classifyLaunchArgument(std::u16string_view argument);

// One seat of a new-hole argument as written.
struct SeatEntry {
    int32_t character = -1; // 0: the seat is empty
    std::u16string name;
    std::array<int32_t, kHoleCount> scores{}; // stroke count of holes 1 to 9
    bool hasName = false;
    bool hasScores = false;
};

// A player of the round: an occupied seat.
struct ActivePlayer {
    int seat = 0;
    int32_t character = 0;
    std::u16string name;
    std::array<int32_t, kHoleCount> scores{};
};

struct NewHoleArgument {
    std::u16string course;
    bool hasCourse = false;
    int32_t hole = 1;
    std::array<SeatEntry, kSeatCount> seats;
    std::vector<ActivePlayer> players; // in seat order; its size is numberOfActivePlayers

    int numberOfActivePlayers() const { return static_cast<int>(players.size()); }
    // The program never writes an argument without a course, a hole of 1 to 9, at least one player
    // and the name and score list of every player; one that lacks them cannot start a hole.
    bool isPlayable() const;
};

// Form 1: items "key=value" separated by ",".
NewHoleArgument parseNewHoleArgument(std::u16string_view argument);

// Form 2: "slot" and the number that follows, e.g. "slot3".
std::u16string parseSlotKey(std::u16string_view argument);

struct ResultEntry {
    std::u16string name;
    int32_t totalScore = 0;
};

struct ResultsArgument {
    std::vector<std::pair<std::u16string, std::u16string>> items; // every "key:value" in order
    std::vector<ResultEntry> ranking;                             // name0/totalScore0, ... best first
    std::u16string course;
};

// Form 3: "round:results,name0:Ann,totalScore0:36,...,course:dune_links".
ResultsArgument parseResultsArgument(std::u16string_view argument);

// --- writers ----------------------------------------------------------------------------------------

// Blanks and tabs at the end are cut, then one trailing ";" or "," is removed.
void removeTrailingSeparator(std::u16string &text);

// Names travel unescaped through the argument and into the score and save files, where these
// characters would split them or be read as references, comments or continuations.
bool isRefusedNameCharacter(char16_t c);
// True when a name can be taken as typed: no refused character and no "//".
bool isAcceptablePlayerName(std::u16string_view name);
// What the writers put in place of a name: refused characters become "_", "//" becomes "/_", a
// "slot" inside the name becomes "Slot" (it would make a results argument look like a saved game),
// and blanks at both ends go.
std::u16string sanitisePlayerName(std::u16string_view name);

// "ARG:course=...,hole=N," then for each of the four seats "CharacterSelected%d=C,PlayerName%d=NAME,
// PlayerScores%d=A;B;...;I,", the last "," removed.
std::u16string writeNewHoleArgument(std::u16string_view course, int hole,
                                    const std::array<SeatEntry, kSeatCount> &seats);

struct FrontEndSeat {
    int32_t character = 0; // 0 for an empty seat
    std::u16string name;   // the text of the seat's name box
};
// The front end's start of a round: hole 1, zero scores.
std::u16string writeRoundStartArgument(std::u16string_view course,
                                       const std::array<FrontEndSeat, kSeatCount> &seats);
// The end of a hole before the last: the next hole, the players' stroke counts so far, and the seats
// beyond the players as character 0 named "dummy".
std::u16string writeNextHoleArgument(std::u16string_view course, int nextHole,
                                     const std::vector<ActivePlayer> &players);
// The end of a round: the players best first.
std::u16string writeResultsArgument(std::u16string_view course, const std::vector<ResultEntry> &ranking);

} // namespace quillet
