// qtool launch 'COMMAND LINE': the form of the launch argument, the page it opens and, for a new
// hole, the round it carries.
#include "app/StartUp.h"
#include "platform/files.h"
#include "tools/QtoolCommand.h"

#include <cstdio>

namespace {

// Takes the whole command line as one argument, so the caller has to quote it; a command line
// split by the shell gives a count other than 1 and ends with 2. decideStartUp does all the
// interpreting, and the code here only prints its decision.
int runLaunch(const std::vector<std::string> &args) {
    using namespace quillet;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qtool launch 'COMMAND LINE'\n");
        return 2;
    }
    const StartUpDecision decision = decideStartUp(platform::fromUtf8(args[0]));
    // The std::string copy gives %s a null-terminated text, and the temporary lives until the
    // printf has returned.
    std::printf("form: %s\n", std::string(launchFormName(decision.form)).c_str());
    if (decision.page == StartPage::TemplatePage)
        std::printf("page: GamePage %s\n", platform::toUtf8(decision.templateName).c_str());
    else
        std::printf("page: GameCanvas\n");
    // The round is read from the decision only for a new hole; for the other pages the form and
    // page lines are the whole output.
    if (decision.page != StartPage::NewHole)
        return 0;
    const NewHoleArgument &round = decision.newHole;
    std::printf("course: %s\nhole: %d\n", platform::toUtf8(round.course).c_str(), round.hole);
    for (size_t i = 0; i < round.players.size(); ++i) {
        const ActivePlayer &player = round.players[i];
        // The strokes are joined with a semicolon before every entry but the first: 4, 3 and 5
        // become "4;3;5". A player with no holes played gets an empty text after "scores".
        std::string scores;
        for (size_t hole = 0; hole < player.scores.size(); ++hole)
            scores += (hole ? ";" : "") + std::to_string(player.scores[hole]);
        std::printf("player %zu: seat %d character %d name %s scores %s\n", i, player.seat, player.character,
                    platform::toUtf8(player.name).c_str(), scores.c_str());
    }
    return 0;
}

} // namespace

QTOOL_COMMAND(
    launch, "launch 'COMMAND LINE'           the page a launch argument opens and the round it carries",
    "Tells what a command line's launch argument (the text after ARG:; cover without one) opens.\n"
    "  form: NAME                     template, newhole, slot or results\n"
    "  page: GamePage T | GameCanvas  the page and, for a template page, its template file\n"
    "  course: NAME / hole: N         for a new hole: the course and the hole (1 to 9)\n"
    "  player I: seat S character C name N scores A;B;...   each player: I from 0, the seat the\n"
    "                                 front end gave, the character (0 to 6) and the strokes of each\n"
    "                                 hole played so far\n"
    "exit code 0, 2 for wrong arguments\n",
    runLaunch);
