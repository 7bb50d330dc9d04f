#include "sdl_box_signals.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace plat {
namespace {

volatile sig_atomic_t gAsking = 0;
pid_t gAskingGame = 0;

// Ended by the signal itself, as without a handler: whoever started the game
// sees a signal, not success.
void EndAtOnce(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t these;
    sigemptyset(&these);
    sigaddset(&these, signal);
    pthread_sigmask(SIG_UNBLOCK, &these, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached
}

// Runs in every child forked while a box asks: it dies with the game.
void ChildEndsWithTheGame() {
    if (gAsking == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have ended before the line above.
    if (getppid() != gAskingGame) _exit(0);
}

}  // namespace

EndOnSignalsWhileAsking::EndOnSignalsWhileAsking() {
    static const bool registered =
        pthread_atfork(nullptr, nullptr, ChildEndsWithTheGame) == 0;
    (void)registered;
    gAskingGame = getpid();
    gAsking = 1;
    struct sigaction ending {};
    ending.sa_handler = EndAtOnce;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGTERM, &ending, &mPreviousTerm);
    sigaction(SIGINT, &ending, &mPreviousInt);
}

EndOnSignalsWhileAsking::~EndOnSignalsWhileAsking() {
    sigaction(SIGTERM, &mPreviousTerm, nullptr);
    sigaction(SIGINT, &mPreviousInt, nullptr);
    gAsking = 0;
}

}  // namespace plat
