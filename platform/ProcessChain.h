#pragma once
// The processes of one run. A page switch starts the program again; the process that started the next
// one stays, without a window, until that one has ended, and returns its exit code. So the program the
// user started stays the owner of the whole run: the shell waits for the last page, and an interrupt
// reaches whichever process shows the screen. A successor whose predecessor dies unexpectedly is told
// to stop, so that no process is ever left behind.
//
// SIGINT and SIGTERM are taken by a thread of their own: they are passed on to the successor when
// there is one, and otherwise ask this process to stop, which the window system does at its next
// look at the queue. A process held in a modal box cannot look at its queue: it cleans up what other
// processes would trip over and ends at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// Takes SIGINT and SIGTERM from now on; call first in main, before any other thread is started.
// A process started by startSuccessor is also told to stop when its predecessor dies.
void catchStopSignals();

// The signal that asked this process to stop (SIGINT or SIGTERM), or 0.
int stopSignal();
// Asks this process to stop as a signal would (for tests and for the end of a headless script).
void requestStop(int signal);
// Whether the stop request is still to be acted on; true only once per request.
bool takeStopRequest();

// Starts the next process of the run with its whole argument vector; its id, or -1 when it could not
// be started. One successor per process.
int startSuccessor(const std::vector<std::string> &arguments);
// Whether a successor has been started and has not been waited for yet.
bool hasSuccessor();
// Whether the successor has ended (while this process still runs its pages), without waiting.
bool successorHasEnded();
// Waits for the successor, passing on SIGINT and SIGTERM, and returns its exit code (128 + the signal
// for one that a signal ended); ownExitCode when no successor was started.
int waitForSuccessor(int ownExitCode);

// Around the system's modal box, which keeps the main thread from the queue: a stop asked for while
// it is open ends the process at once. enterModalBox is false when a stop was asked for already (the
// box must not open then).
bool enterModalBox();
void leaveModalBox();
// Work done before ending at once out of a modal box: removing files that other processes would
// otherwise have to clean up. Hooks run on the signal thread, in the order they were added.
void addEmergencyCleanUp(std::function<void()> hook);

// Starts another program (arguments[0], searched on PATH when searchPath) with the stop signals open
// to it; its id or -1.
int spawnWithOpenSignals(const std::vector<std::string> &arguments, bool searchPath);

} // namespace quillet::platform
