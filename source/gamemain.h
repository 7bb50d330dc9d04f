// The program's life: start, one frame at a time, end. A backend that may
// block runs all three through GameMain; one that is called back for every
// frame (a web page) calls them itself.
#pragma once

#include <cstdint>

#include "platform/pinput.h"

class CGameFrame;

// Once, first: window, question, device, content; false without a device.
bool GameStart();

// Each frame, at MonotonicNanos' `now`: messages, due updates, one picture;
// false once the quit request has come.
bool GameFrame(int64_t now);

// Once, last (after a failed start too): teardown; returns the exit status.
int GameEnd();

// A blocking backend's whole life: start, frames with waits between, end.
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
