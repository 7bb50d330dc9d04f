// The program's life: start, one frame at a time, end. A backend that may
// block runs all three through GameMain; one that is called back for every
// frame (a web page) calls them itself.
#pragma once

#include <cstdint>

#include "platform/pinput.h"

class CGameFrame;

// Called once by the entry point: window, full-screen question, device and
// content. False when no device could be made; only GameEnd may follow.
bool GameStart();

// Called once per frame with the time on plat::MonotonicNanos' clock: every
// waiting message, then the updates that are due, then one picture unless
// the window cannot be seen. False once the quit request has come.
bool GameFrame(int64_t now);

// Called once at the end: tears the game down; returns the exit status.
int GameEnd();

// Start, frames until the quit request with the device's wait between
// them, end. Returns the exit status.
int GameMain();

// The game between GameStart and GameEnd, null outside them; for tests and
// benchmarks that look into it.
CGameFrame* RunningGame();

// Called by GameFrame and by tests: clear, draw, present.
void DrawFrame(CGameFrame& frame);

// One update and one picture, what a frame exactly one step long runs.
void RunFrame(CGameFrame& frame);

// Called by the backend with every window message but the quit request:
// ESC and the end of the window post the quit request.
void WndProc(const plat::WindowMessage& message);
