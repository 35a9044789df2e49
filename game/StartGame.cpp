/*
 * Sets up a round on a new game page: the page joins the application, receives course, hole and
 * players, then loads its template and the hole. When a loading step fails or the course is not in
 * the content list, the page is told to switch with the intro argument.
 */
#include "game/StartGame.h"

#include "framework/Application.h"
#include "framework/InputPad.h"
#include "game/GameCanvas.h"
#include "game/HoleLoader.h"
#include "game/ScreenTemplate.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr std::uint32_t kPadInk = 0x141414;
constexpr std::u16string_view kLeaveArgument = u"ARG:intro";

} // namespace

// Replaces the page's players and starts again at the first seat. Each player points back to the
// page without owning it, so the page must outlive them.
void takePlayers(GameCanvas &page, const RoundStart &round) {
    page.players.clear();
    for (const RoundPlayer &seat : round.players) {
        Player player;
        player.PlayerName = seat.name.substr(0, Player::kMaxNameLength);
        player.characterNo = seat.character;
        // Scores are brought into 0 to 100, whatever the round start holds: -4 becomes 0 and 130
        // becomes 100.
        for (size_t k = 0; k < player.scores.size(); ++k)
            player.scores[k] = std::clamp(seat.scores[k], 0, Player::kMaxStrokes);
        player.game = &page;
        page.players.push_back(std::move(player));
    }
    page.currentPlayer = 0;
    page.previousPlayer = 0;
}

GameCanvas *startGame(Application &application, const RoundStart &round, const GameContent &content) {
    Canvas *made = Canvas::addToApplication(application, std::make_unique<GameCanvas>());
    // The unchecked cast rests on the object made in the line above being a GameCanvas; a null
    // stays null and is caught next.
    auto *page = static_cast<GameCanvas *>(made);
    if (!page)
        return nullptr;
    page->focus();
    const std::u16string gui = guiFolder(programFolder());
    setInputPad(*page, kPadInk, gui, u"inputpad.gif", u"btn.gif", u"btnBig.gif");
    page->courseName = round.course;
    // Out-of-range holes go to the nearest end: 0 becomes 1 and 12 becomes 9.
    page->holeNo = std::clamp(round.hole, 1, 9);
    takePlayers(*page, round);
    const bool known =
        std::find(content.courses.begin(), content.courses.end(), round.course) != content.courses.end();
    bool playable = page->loadTemplate(gui, templateForScreen(gui, GameCanvas::kTemplate), false, true);
    if (playable && !known)
        showUserMessage(u"Can not find the template file: " +
                            joinPath(programFolder(), u"..\\resources\\scenes\\") + round.course +
                            u"\\courseGrps.properties.",
                        u"Error", MessageIcon::Error);
    // The hole is loaded only once the template is in and the course is known.
    playable = playable && known && loadHole(*page) == HoleLoadResult::Loaded;
    if (!playable)
        page->switchPage(application.handle(), std::u16string(kLeaveArgument));
    // The page is returned after a failed load too, so a non-null result does not mean that the
    // round is playable.
    return page;
}

} // namespace quillet
