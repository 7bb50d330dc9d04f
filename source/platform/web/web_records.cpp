// The records of the browser game: one item of the page's local storage,
// kept by the browser for the page's origin, and an item of its own for
// each file beside them (its bytes in base64: an item holds text). An item
// is set in one step, so it always holds the old content or the new, whole.
#include <emscripten.h>

#include <string>

#include "platform/precords.h"

namespace {

// Storage a browser refuses (private windows, storage switched off) reads
// as no records and fails every save; the game plays on.
EM_JS(int, RecordsLengthInPage, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (refused) {
        return -1;
    }
});

EM_JS(void, RecordsCopyInPage, (const char* key, char* into, int bytes), {
    try {
        stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "",
                     into, bytes);
    } catch (refused) {
        HEAPU8[into] = 0;
    }
});

// The item moved to the first free "<key>.unreadable-<n>": that n; 0 when
// it could not be; -1 when the storage had no room for the copy and the
// item was removed instead.
EM_JS(int, RecordsSetAsideInPage, (const char* key), {
    try {
        var storage = window.localStorage;
        var from = UTF8ToString(key);
        var text = storage.getItem(from);
        if (text === null) return 0;
        for (var n = 1; n <= 1000; n++) {
            var aside = from + ".unreadable-" + n;
            if (storage.getItem(aside) !== null) continue;
            try {
                storage.setItem(aside, text);
            } catch (full) {
                storage.removeItem(from);
                return -1;
            }
            storage.removeItem(from);
            return n;
        }
    } catch (refused) {
    }
    return 0;
});

EM_JS(int, RecordsWriteInPage, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (full) {
        return 0;
    }
});

// A file beside the records: the item's bytes; -1 when there is none or
// the storage is refused, -2 when it is no base64.
EM_JS(int, BesideLengthInPage, (const char* key), {
    var text;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (refused) {
        return -1;
    }
    if (text === null) return -1;
    try {
        return atob(text).length;
    } catch (notBase64) {
        return -2;
    }
});

EM_JS(void, BesideCopyInPage, (const char* key, char* into, int bytes), {
    try {
        var data = atob(window.localStorage.getItem(UTF8ToString(key)) || "");
        for (var i = 0; i < bytes && i < data.length; i++)
            HEAPU8[into + i] = data.charCodeAt(i);
    } catch (refused) {
    }
});

EM_JS(int, BesideWriteInPage, (const char* key, const char* from, int bytes), {
    try {
        var data = "";
        for (var i = 0; i < bytes; i++) data += String.fromCharCode(HEAPU8[from + i]);
        window.localStorage.setItem(UTF8ToString(key), btoa(data));
        return 1;
    } catch (full) {
        return 0;
    }
});

constexpr const char* RECORDS_KEY = "keldorain/records";
constexpr const char* KEY_FOLDER = "keldorain/";
constexpr const char* RECORDS_PLACE = "localStorage keldorain/records";

plat::RecordsReadResult ReadKey(const std::string& key, std::string* text,
                                size_t maxBytes) {
    const int length = RecordsLengthInPage(key.c_str());
    if (length < 0) return plat::RECORDS_ABSENT;
    if (size_t(length) > maxBytes) return plat::RECORDS_NOT_A_FILE;
    text->assign(size_t(length) + 1, '\0');
    RecordsCopyInPage(key.c_str(), &(*text)[0], length + 1);
    text->resize(size_t(length));
    return plat::RECORDS_READ;
}

plat::RecordsWriteResult WriteKey(const std::string& key,
                                  const std::string& text) {
    return RecordsWriteInPage(key.c_str(), text.c_str()) != 0
               ? plat::RECORDS_WRITTEN
               : plat::RECORDS_NOT_WRITTEN;
}

}  // namespace

namespace plat {

std::string RecordsPlace() { return RECORDS_PLACE; }

// A page's read, merge and write run in one go, within one of its tasks;
// a browser offers a page no lock it could wait for there, so only a second
// tab saving in that same instant could go unmerged.
RecordsHold RecordsFile::Hold(int32_t) {
    mHeld = 0;
    return RECORDS_HELD;
}
void RecordsFile::Release() { mHeld = -1; }

RecordsReadResult RecordsFile::Read(std::string* text, size_t maxBytes) {
    return ReadKey(RECORDS_KEY, text, maxBytes);
}

RecordsAsideResult RecordsFile::SetAside(std::string* aside) {
    const int n = RecordsSetAsideInPage(RECORDS_KEY);
    aside->clear();
    if (n < 0) return RECORDS_DROPPED;
    if (n == 0) return RECORDS_NOT_MOVED;
    *aside = std::string(RECORDS_PLACE) + ".unreadable-" + std::to_string(n);
    return RECORDS_MOVED;
}

RecordsWriteResult RecordsFile::Write(const std::string& text) {
    return WriteKey(RECORDS_KEY, text);
}

RecordsReadResult RecordsFile::ReadBeside(const char* name, std::string* text,
                                          size_t maxBytes) {
    const std::string key = std::string(KEY_FOLDER) + name;
    const int length = BesideLengthInPage(key.c_str());
    if (length == -1) return RECORDS_ABSENT;
    if (length < 0 || size_t(length) > maxBytes) return RECORDS_NOT_A_FILE;
    text->assign(size_t(length), '\0');
    if (length > 0) BesideCopyInPage(key.c_str(), &(*text)[0], length);
    return RECORDS_READ;
}

RecordsWriteResult RecordsFile::WriteBeside(const char* name,
                                            const std::string& text) {
    const std::string key = std::string(KEY_FOLDER) + name;
    return BesideWriteInPage(key.c_str(), text.data(), int(text.size())) != 0
               ? RECORDS_WRITTEN
               : RECORDS_NOT_WRITTEN;
}

}  // namespace plat
