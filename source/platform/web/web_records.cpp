// The records of the browser game: one item of the page's local storage,
// kept by the browser for the page's origin. An item is set in one step,
// so it always holds the old records or the new, whole.
#include <emscripten.h>

#include <string>

#include "platform/precords.h"

namespace {

// Storage a browser refuses (private windows, storage switched off) reads
// as no records and fails every save; the game plays on.
EM_JS(int, RecordsLengthInPage, (), {
    try {
        var text = window.localStorage.getItem("keldorain/records");
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (refused) {
        return -1;
    }
});

EM_JS(void, RecordsCopyInPage, (char* into, int bytes), {
    try {
        stringToUTF8(window.localStorage.getItem("keldorain/records") || "",
                     into, bytes);
    } catch (refused) {
        HEAPU8[into] = 0;
    }
});

// The item moved to the first free "keldorain/records.unreadable-<n>";
// that n, or 0 when it could not be.
EM_JS(int, RecordsSetAsideInPage, (), {
    try {
        var storage = window.localStorage;
        var text = storage.getItem("keldorain/records");
        if (text === null) return 0;
        for (var n = 1; n <= 1000; n++) {
            var aside = "keldorain/records.unreadable-" + n;
            if (storage.getItem(aside) !== null) continue;
            storage.setItem(aside, text);
            storage.removeItem("keldorain/records");
            return n;
        }
    } catch (refused) {
    }
    return 0;
});

EM_JS(int, RecordsWriteInPage, (const char* text), {
    try {
        window.localStorage.setItem("keldorain/records", UTF8ToString(text));
        return 1;
    } catch (full) {
        return 0;
    }
});

constexpr const char* RECORDS_PLACE = "localStorage keldorain/records";

}  // namespace

namespace plat {

std::string RecordsPlace() { return RECORDS_PLACE; }

RecordsReadResult ReadRecords(std::string* text, size_t maxBytes) {
    const int length = RecordsLengthInPage();
    if (length < 0) return RECORDS_ABSENT;
    if (size_t(length) > maxBytes) return RECORDS_UNREADABLE;
    text->assign(size_t(length) + 1, '\0');
    RecordsCopyInPage(&(*text)[0], length + 1);
    text->resize(size_t(length));
    return RECORDS_READ;
}

std::string SetRecordsAside() {
    const int n = RecordsSetAsideInPage();
    return n == 0 ? "" : std::string(RECORDS_PLACE) + ".unreadable-" +
                             std::to_string(n);
}

bool WriteRecords(const std::string& text) {
    return RecordsWriteInPage(text.c_str()) != 0;
}

// A page's read, merge and write run in one go, within one of its tasks;
// a browser offers a page no lock it could wait for there, so only a second
// tab saving in that same instant could go unmerged.
bool HoldRecords() { return true; }
void ReleaseRecords() {}

}  // namespace plat
