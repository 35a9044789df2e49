// The launch argument from an arbitrary command line, and the writers fed with what was read.
#include "app/LaunchArgument.h"
#include "app/StartUp.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    const std::u16string line =
        platform::fromUtf8(std::string_view(reinterpret_cast<const char *>(data), size));
    const StartUpDecision decision = decideStartUp(line);
    describeStartUp(decision);
    if (decision.page == StartPage::NewHole) {
        // What the writers make of a round must read back as the same players.
        const NewHoleArgument &round = decision.newHole;
        const std::u16string next = writeNextHoleArgument(round.course, round.hole, round.players);
        const StartUpDecision again = decideStartUp(next);
        if (again.form != LaunchForm::NewHole ||
            again.newHole.numberOfActivePlayers() != round.numberOfActivePlayers())
            __builtin_trap();
    }
    if (decision.form == LaunchForm::Results) {
        const StartUpDecision again =
            decideStartUp(writeResultsArgument(u"course", decision.results.ranking));
        if (again.form != LaunchForm::Results ||
            again.results.ranking.size() != decision.results.ranking.size())
            __builtin_trap();
    }
    return 0;
}
