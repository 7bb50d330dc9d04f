// Keyboard polling and the window's message queue.
#pragma once

#include <cstdint>

namespace plat {

// Key codes the game polls (the classic virtual-key numbers).
constexpr int32_t KEY_RETURN = 0x0D;
constexpr int32_t KEY_ESCAPE = 0x1B;
constexpr int32_t KEY_SPACE = 0x20;
constexpr int32_t KEY_LEFT = 0x25;
constexpr int32_t KEY_UP = 0x26;
constexpr int32_t KEY_RIGHT = 0x27;
constexpr int32_t KEY_DOWN = 0x28;
constexpr int32_t KEY_G = 0x47;
constexpr int32_t KEY_K = 0x4B;

// Called on every update by whoever reads a key: true while the key is held
// now, and for one update after a press, so that a press let go before any
// update saw it still counts. No edge detection.
bool IsKeyDown(int32_t key);
// Called by whoever needs a press apart from a hold (the stage select's
// latches): the key went down since the last update ended.
bool IsKeyPressed(int32_t key);
// Called by the frame's update as its last step: one press of each key has
// counted (a second press before the same update counts for the next).
void EndKeyUpdate();

enum MessageKind {
    MESSAGE_QUIT = 0,   // the quit request posted by PostQuit
    MESSAGE_DESTROY,    // the window has gone
    MESSAGE_KEY_DOWN,   // a key went down in the game window
    MESSAGE_OTHER,      // anything else the window system says
};

struct WindowMessage {
    MessageKind kind;
    int32_t key;        // MESSAGE_KEY_DOWN: the key code
    int32_t exitCode;   // MESSAGE_QUIT: the code given to PostQuit
};

// Called by the main loop: takes the next waiting message and hands it to
// the game's WndProc, or returns false at once when none waits. The quit
// request is not handed on; it comes back in *out as MESSAGE_QUIT.
bool HandleWaitingMessage(WindowMessage* out);
// Called by the window procedure: queues the quit request.
void PostQuit(int32_t exitCode);

}  // namespace plat
