// The browser game held in one of the compared scenes (play_scene.h), for
// the browser floor benchmark: the game's own page, backend and batch, with
// no question asked and one update and one picture per animation frame, as
// keldorain_bench_record recorded them. The scene comes from the page's
// address: scene.html?scene=<name>.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "cgameframe.h"
#include "gamemain.h"
#include "play_scene.h"
#include "web_backend.h"

namespace {

const bench::Scene* gScene = nullptr;
long gUpdate = 0;
int32_t gHeld = 0;

EM_JS(void, SceneAsked, (char* name, int size), {
    stringToUTF8(new URLSearchParams(location.search).get('scene') || "",
                 name, size);
});

EM_BOOL OnAnimationFrame(double, void*) {
    CGameFrame& frame = *RunningGame();
    bench::StayInScene(frame, *gScene);
    const int32_t key = bench::SceneKey(*gScene, gUpdate++);
    if (key != gHeld) {
        if (gHeld != 0) plat::SetKeyHeld(plat::KEY_SOURCE_KEYBOARD, gHeld, false);
        if (key != 0) plat::SetKeyHeld(plat::KEY_SOURCE_KEYBOARD, key, true);
        gHeld = key;
    }
    RunFrame(frame);
    return EM_TRUE;
}

}  // namespace

int main() {
    char name[64];
    SceneAsked(name, sizeof name);
    gScene = bench::FindScene(name);
    if (gScene == nullptr) {
        EM_ASM({ document.title = 'no such scene'; });
        return 1;
    }
    // As the page stands once its question is answered.
    EM_ASM({ document.getElementById('loading').hidden = true; });
    plat::AnswerQuestion(false);
    if (!GameStart()) return 1;
    bench::Enter(*RunningGame(), *gScene);
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
