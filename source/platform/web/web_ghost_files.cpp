// The path files of the browser game: one item of the page's local storage
// per stage, its name under "keldorain/", the bytes in base64 (an item holds
// text). An item is set in one step, so it always holds the old path or the
// new, whole.
#include <emscripten.h>

#include <string>

#include "platform/pghost.h"

namespace {

// Storage a browser refuses reads as no path and fails every write.
// The item's bytes, or -1 when there is none or it is no base64.
EM_JS(int, GhostLengthInPage, (const char* name), {
    try {
        var text = window.localStorage.getItem("keldorain/" + UTF8ToString(name));
        return text === null ? -1 : atob(text).length;
    } catch (refused) {
        return -1;
    }
});

EM_JS(void, GhostCopyInPage, (const char* name, char* into, int bytes), {
    try {
        var data = atob(window.localStorage.getItem("keldorain/" + UTF8ToString(name)) || "");
        for (var i = 0; i < bytes && i < data.length; i++)
            HEAPU8[into + i] = data.charCodeAt(i);
    } catch (refused) {
    }
});

EM_JS(int, GhostWriteInPage, (const char* name, const char* from, int bytes), {
    try {
        var data = "";
        for (var i = 0; i < bytes; i++) data += String.fromCharCode(HEAPU8[from + i]);
        window.localStorage.setItem("keldorain/" + UTF8ToString(name), btoa(data));
        return 1;
    } catch (full) {
        return 0;
    }
});

}  // namespace

namespace plat {

bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes) {
    const std::string name = GhostPathName(stage);
    const int length = GhostLengthInPage(name.c_str());
    if (length < 0 || size_t(length) > maxBytes) return false;
    bytes->assign(size_t(length), '\0');
    if (length > 0) GhostCopyInPage(name.c_str(), &(*bytes)[0], length);
    return true;
}

bool WriteGhostPath(int32_t stage, const std::string& bytes) {
    return GhostWriteInPage(GhostPathName(stage).c_str(), bytes.data(),
                            int(bytes.size())) != 0;
}

}  // namespace plat
