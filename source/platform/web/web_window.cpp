// The game's window is the page's canvas; the question and the error boxes
// are boxes in the page (a page cannot wait inside a call for an answer,
// and alert() would stop everything).
#include <emscripten.h>

#include "platform/pvideo.h"
#include "web_backend.h"

namespace plat {
namespace {

Window gWindow;
bool gFullScreen = false;

EM_JS(void, ShowErrorInPage, (const char* caption, const char* text), {
    Page.showError(UTF8ToString(caption), UTF8ToString(text));
});

EM_JS(void, HideCursorInPage, (), { Page.hideCursor(); });

}  // namespace

void AnswerQuestion(bool fullScreen) { gFullScreen = fullScreen; }

Window* CreateGameWindow(const char*, int32_t, int32_t, int32_t width,
                         int32_t height) {
    gWindow.width = width;
    gWindow.height = height;
    return &gWindow;
}

// The page shows the canvas from the start.
void ShowGameWindow(Window*) {}

// The page asked before the game started; the browser is already full
// screen when the answer was Yes.
bool AskYesNo(const char*, const char*) { return gFullScreen; }

void ShowErrorBox(const char* caption, const char* text) {
    ShowErrorInPage(caption, text);
}

void HideCursor() { HideCursorInPage(); }

// The page lays the canvas out itself: centred, scaled to fit at 16:9.
void PlaceWindow(Window*, int32_t, int32_t, int32_t, int32_t) {}

// A hidden page gets no animation frames at all, so every frame that runs
// can be seen.
bool WindowIsVisible(Window*) { return true; }

}  // namespace plat
