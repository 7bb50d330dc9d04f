// The path files of the browser game: one item of the page's local storage
// per stage, "keldorain/ghost-<stage>", the bytes in base64 (an item holds
// text). An item is set in one step, so it always holds the old path or the
// new, whole.
#include <emscripten.h>

#include <string>

#include "platform/pghost.h"

namespace {

// Storage a browser refuses reads as no path and fails every write.
// The item's bytes, or -1 when there is none or it is no base64.
EM_JS(int, GhostLengthInPage, (int stage), {
    try {
        var text = window.localStorage.getItem("keldorain/ghost-" + stage);
        return text === null ? -1 : atob(text).length;
    } catch (refused) {
        return -1;
    }
});

EM_JS(void, GhostCopyInPage, (int stage, char* into, int bytes), {
    try {
        var data = atob(window.localStorage.getItem("keldorain/ghost-" + stage) || "");
        for (var i = 0; i < bytes && i < data.length; i++)
            HEAPU8[into + i] = data.charCodeAt(i);
    } catch (refused) {
    }
});

EM_JS(int, GhostWriteInPage, (int stage, const char* from, int bytes), {
    try {
        var data = "";
        for (var i = 0; i < bytes; i++) data += String.fromCharCode(HEAPU8[from + i]);
        window.localStorage.setItem("keldorain/ghost-" + stage, btoa(data));
        return 1;
    } catch (full) {
        return 0;
    }
});

}  // namespace

namespace plat {

bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes) {
    const int length = GhostLengthInPage(stage);
    if (length < 0 || size_t(length) > maxBytes) return false;
    bytes->assign(size_t(length), '\0');
    if (length > 0) GhostCopyInPage(stage, &(*bytes)[0], length);
    return true;
}

bool WriteGhostPath(int32_t stage, const std::string& bytes) {
    return GhostWriteInPage(stage, bytes.data(), int(bytes.size())) != 0;
}

}  // namespace plat
