#pragma once
// The start of a hole in a process of its own: the game page made the application's page, the
// players of the round built, and the hole loaded with the first player to play from the tee.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class Application;
class GameCanvas;

// What the application knows of its content: the courses (by folder name, ascending) and the
// characters' names.
struct GameContent {
    std::vector<std::u16string> courses;
    std::vector<std::u16string> characterNames;
};

struct RoundPlayer {
    int32_t character = 0;
    std::u16string name;
    std::array<int32_t, 9> scores{};
};

struct RoundStart {
    std::u16string course;
    int32_t hole = 1;
    std::vector<RoundPlayer> players; // the active players in seat order
};

// The players of the page from the round: names cut to their length, stroke counts held to the most a
// hole can count.
void takePlayers(GameCanvas &page, const RoundStart &round);

// The page on the application with its template, the players and the hole. When the hole cannot be
// played (an unknown course, a missing or broken file) the user has been told and the program
// restarts on the intro page; the page is returned either way, none when no window could be made.
GameCanvas *startGame(Application &application, const RoundStart &round, const GameContent &content);

} // namespace quillet
