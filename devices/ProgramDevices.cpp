/*
 * Takes the one speaker, a function-local static built on first use, through start, pause and
 * stop, and passes changes of activity on to the display as well.
 */
#include "devices/ProgramDevices.h"

#include "devices/Display.h"
#include "platform/Backend.h"
#include "platform/files.h"
#include "platform/system.h"
#include "resources/UserMessages.h"

namespace quillet {

platform::Speaker &programSpeaker() {
    static platform::Speaker speaker;
    return speaker;
}

void startProgramSound() {
    platform::Speaker &speaker = programSpeaker();
    speaker.open(8000, 8, false, 1, 16); // the speaker reports only misuse; sound is optional
    if (!platform::platformStarted())
        return;
    const std::string &out = platform::platformOptions().audioOut;
    if (!out.empty())
        speaker.captureTo(out); // a file that cannot be written is reported by the speaker
    if (speaker.output() == platform::AudioOutput::Null) {
        // The speaker is given the time since this point: with start at 500, a clock at 750 pulls
        // until 250. The unsigned subtraction stays right when the counter wraps.
        const std::uint32_t start = platform::tickCount();
        platform::setVirtualClockListener(
            [start](std::uint32_t now) { programSpeaker().pullUntil(now - start); });
    }
}

void stopProgramSound() {
    // The listener is removed first, so that no clock step pulls from a closed speaker.
    platform::setVirtualClockListener({});
    programSpeaker().close();
}

void activateProgramDevices(bool active) {
    if (active)
        programSpeaker().resume();
    else
        programSpeaker().pause();
    programDisplay().activate(active);
}

} // namespace quillet
