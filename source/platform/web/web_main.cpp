// The browser game. A page cannot block: main puts up the start-up question
// and returns; the answer starts the game, and from then on the browser
// calls one frame per animation frame until the quit request.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "cgameframe.h"
#include "gamemain.h"
#include "platform/psystem.h"
#include "web_backend.h"

namespace {

bool gStarted = false;

EM_JS(void, AskInPage, (const char* caption, const char* text), {
    Page.ask(UTF8ToString(caption), UTF8ToString(text), function(yes) {
        Module._KeldorainStart(yes ? 1 : 0);
    });
});

EM_JS(void, EndInPage, (), { Page.ended(); });

// `time` is when the browser began this frame, on performance.now()'s clock
// in milliseconds: the same clock as MonotonicNanos, without the jitter of
// reading it inside the callback.
EM_BOOL OnAnimationFrame(double time, void*) {
    const bool running = GameFrame(int64_t(time * 1e6));
    if (running) return EM_TRUE;
    GameEnd();
    EndInPage();
    return EM_FALSE;
}

}  // namespace

// Called by the page with the answer to the question.
extern "C" EMSCRIPTEN_KEEPALIVE void KeldorainStart(int fullScreen) {
    if (gStarted) return;
    gStarted = true;
    plat::AnswerQuestion(fullScreen != 0);
    if (!GameStart()) {
        GameEnd();  // the error box is up; there is nothing to play
        return;
    }
    plat::ListenToKeyboard();
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

int main() {
    AskInPage(PROMPT_CAPTION, PROMPT_TEXT);
    plat::AnswerQuestionWithPads();
    return 0;
}
