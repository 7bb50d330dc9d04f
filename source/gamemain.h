// The program: build the frame, run the loop, tear it down. Every backend's
// entry point calls GameMain.
#pragma once

class CGameFrame;

// Returns the exit status: the quit request's code, or non-zero when the
// content folder is nowhere or no device could be made.
int GameMain();

// One pass of the loop when no message waits: clear, update, draw, present.
void RunFrame(CGameFrame& frame);

// Handles every waiting message, running a frame whenever none waits, until
// the quit request; returns its code.
int RunMainLoop(CGameFrame& frame);
