#pragma once
// The blocking-wait seam: the device's code pauses inside an operation (the lamp test,
// synchronous sounds) while the windows keep repainting. User input waits until afterwards:
// of the presses held meanwhile only the latest on each control is kept, and a request to close
// a window comes before them.

#include <functional>

class QObject;

namespace faruna {

// Blocks for ms milliseconds, processing every pending event except user input.
void blockingWait(int ms);

// Blocks until done() is true, processing non-input events; done is polled every few ms.
void blockingWaitUntil(const std::function<bool()> &done);

// Processes pending window events once (repaints and the like). User input stays held: a click
// handled here would run another step in the middle of the display routine that asked.
void processPendingEvents();

// True while one of the three above runs.
bool blockingRoutineRunning();

// Runs `then` once from the event loop when no blocking routine runs: after the one running now
// has ended, or at the next pass of the event loop. Nothing runs when `context` is gone first.
void afterBlockingRoutines(QObject *context, std::function<void()> then);

// Tests swap in a wait that returns at once; it receives the duration asked for
// (-1 for blockingWaitUntil, which then returns without polling). Empty restores the real wait.
using WaitHook = std::function<void(int ms)>;
void setWaitHook(WaitHook hook);

} // namespace faruna
