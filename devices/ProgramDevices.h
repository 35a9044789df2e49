#pragma once
// The program's devices: its one speaker, opened at start and closed at exit, and its display.

#include "platform/audio.h"

namespace quillet {

platform::Speaker &programSpeaker();
// Opens the speaker (8000 Hz, 8-bit, mono at the least; 1 music and 16 effect voices), starts the
// capture the platform options ask for, and on the headless clock mixes as that clock moves.
void startProgramSound();
void stopProgramSound();
// The program left the front (false) or came back (true): the speaker pauses or resumes, the display
// gives up its frame or takes it again.
void activateProgramDevices(bool active);

} // namespace quillet
