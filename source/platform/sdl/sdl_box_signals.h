// SIGTERM and SIGINT while a box asks; shared by the SDL backend's files.
#pragma once

#include <csignal>

namespace plat {

// A box shown by a child process (SDL's X11 box forks one, its Wayland box
// runs zenity) keeps the game waiting for it, deaf to the SIGTERM of a
// logout or a kill. While one of these lives, SIGTERM and SIGINT end the
// game at once, as the signal ends any program, and the box's process goes
// with it.
class EndOnSignalsWhileAsking {
public:
    EndOnSignalsWhileAsking();
    ~EndOnSignalsWhileAsking();
    EndOnSignalsWhileAsking(const EndOnSignalsWhileAsking&) = delete;
    EndOnSignalsWhileAsking& operator=(const EndOnSignalsWhileAsking&) =
        delete;

private:
    struct sigaction mPreviousTerm {};
    struct sigaction mPreviousInt {};
};

}  // namespace plat
