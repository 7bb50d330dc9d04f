// The browser game. A page cannot block: main puts up the start-up question
// and returns; the answer starts the game, and from then on the browser
// calls one frame per animation frame until the quit request.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "cgameframe.h"
#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/psystem.h"
#include "web_backend.h"

namespace {

std::unique_ptr<CGameFrame> gFrame;

EM_JS(void, AskInPage, (const char* caption, const char* text), {
    Page.ask(UTF8ToString(caption), UTF8ToString(text), function(yes) {
        Module._KeldorainStart(yes ? 1 : 0);
    });
});

EM_JS(void, EndInPage, (), { Page.ended(); });

// Every waiting message first, then the frame; false once the quit request
// has ended the game.
EM_BOOL OnAnimationFrame(double, void*) {
    plat::WindowMessage message{};
    while (plat::TakeWaitingMessage(&message)) {
        if (message.kind == plat::MESSAGE_QUIT) {
            gFrame.reset();
            EndInPage();
            return EM_FALSE;
        }
        plat::DispatchWindowMessage(message);
    }
    RunFrame(*gFrame);
    plat::ForgetTappedKeys();
    return EM_TRUE;
}

}  // namespace

namespace plat {

uint32_t MilliClock() { return uint32_t(int64_t(emscripten_get_now())); }

}  // namespace plat

// Called by the page with the answer to the question.
extern "C" EMSCRIPTEN_KEEPALIVE void KeldorainStart(int fullScreen) {
    if (gFrame != nullptr) return;
    plat::AnswerQuestion(fullScreen != 0);
    gFrame = std::make_unique<CGameFrame>();
    gFrame->Construct();
    if (gFrame->mpDevice == nullptr) {
        gFrame.reset();  // the error box is up; there is nothing to play
        return;
    }
    gFrame->LoadTextures();
    plat::ListenToKeyboard();
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
}

int main() {
    AskInPage(PROMPT_CAPTION, PROMPT_TEXT);
    return 0;
}
