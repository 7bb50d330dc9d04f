// The browser's records under the record store, in the page's own storage:
// a stored value too long to be ours, set aside, and too large to copy
// aside while the storage is full; a save refused by a full storage; runs
// of no time or no steps. Each case prints "ok <what>" or "FAIL <what>",
// then "records page: done".
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "crecordstore.h"

namespace {

EM_JS(void, StorageClear, (), { window.localStorage.clear(); });

EM_JS(void, StorageSet, (const char* key, const char* text), {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
});

// A value longer than any records file.
EM_JS(void, StorageSetLong, (const char* key), {
    window.localStorage.setItem(UTF8ToString(key), "#".repeat(70000));
});

// Filler items until not one more character fits.
EM_JS(void, StorageFill, (), {
    var storage = window.localStorage;
    var n = 0;
    for (var size = 1 << 20; size >= 1; size >>= 1) {
        for (;;) {
            try {
                storage.setItem("filler-" + n, "f".repeat(size));
                n++;
            } catch (full) {
                break;
            }
        }
    }
});

EM_JS(void, StorageDropFiller, (), {
    var storage = window.localStorage;
    for (var i = storage.length - 1; i >= 0; i--) {
        var key = storage.key(i);
        if (key.startsWith("filler-")) storage.removeItem(key);
    }
});

EM_JS(int, StorageHas, (const char* key, const char* text), {
    var value = window.localStorage.getItem(UTF8ToString(key));
    return value !== null && value.indexOf(UTF8ToString(text)) >= 0;
});

int gFailed = 0;

void Check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++gFailed;
}

constexpr const char* KEY = "keldorain/records";

}  // namespace

int main() {
    {
        StorageClear();
        StorageSetLong(KEY);
        CRecordStore store;
        store.Load();
        Check(StorageHas("keldorain/records.unreadable-1", "###") &&
                  !StorageHas(KEY, "#"),
              "a value not ours is set aside beside the records");
    }
    {
        StorageClear();
        StorageSetLong(KEY);
        StorageFill();
        CRecordStore store;
        store.Load();
        store.Save(1, {100, 10});
        Check(store.Keeping() == KEEPING_SAVED &&
                  StorageHas(KEY, "stage 1 100 10"),
              "a value too large to set aside in a full storage is replaced");
        store.Save(1, {90, 10});
        Check(StorageHas(KEY, "stage 1 90 10"), "and later saves land");
    }
    {
        StorageClear();
        StorageFill();
        CRecordStore store;
        store.Load();
        store.Save(2, {100, 10});
        Check(store.Keeping() == KEEPING_LOST,
              "a save the full storage refuses is shown as not kept");
        StorageDropFiller();
        store.Save(2, {200, 10});
        Check(store.Keeping() == KEEPING_SAVED &&
                  StorageHas(KEY, "stage 2 100 10"),
              "room again: the next clear saves the run kept in memory");
    }
    {
        StorageClear();
        StorageSet(KEY,
                   "KELDORAIN records 1\nstage 1 0 5\nstage 2 5 0\n"
                   "stage 3 5 5\nend\n");
        CRecordStore store;
        store.Load();
        const CRecords& records = store.Records();
        Check(!records.Has(1) && !records.Has(2) && records.Has(3),
              "a record of time 0 or steps 0 is refused on reading");
    }
    StorageClear();
    std::printf("records page: %s\n", gFailed == 0 ? "done" : "failed");
    return 0;
}
