// Decoding ahead of the loads: the game loads its pictures one after
// another before its first frame, and decoding them is most of its start-up.
// Once the game says where its pictures are (before it makes its window),
// or else at the first load, every PNG file of that folder starts decoding
// on a few threads, the largest files first; each load then takes its
// picture ready, or waits for it, or decodes it itself when no thread has
// begun. The loads and their order stay the game's.
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl_backend.h"

namespace plat {
namespace {

constexpr unsigned MAX_DECODE_THREADS = 4;

// A one-pixel PNG: decoding it takes the workers' whole road through
// SDL_image, libpng and zlib once.
constexpr uint8_t kOnePixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x10, 0x50, 0x30, 0x70,
    0x00, 0x00, 0x01, 0x45, 0x00, 0xA1, 0x51, 0x86, 0x26, 0x4F, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The start-up phase before any worker exists. SDL, SDL_image and the
// libraries under them set parts of themselves up on first use, without a
// lock: SDL detects the CPU's features so, and both its pixel blitters and
// its audio converter choose by them. A worker's first picture meeting the
// game thread's first sound in that set-up once left SDL with no audio
// converter and the whole game silent. So every library the workers call is
// used here first, on the game's thread, and the threads only start after.
void SetUpLibrariesForWorkers() {
    SDL_ClearError();  // the calling thread's error slot, and SDL's own key
    SDL_HasSSE2();     // every CPU feature, and the SIMD alignment with them
    SDL_GetCPUCount();
    SDL_GetCPUCacheLineSize();
    IMG_Init(IMG_INIT_PNG);
    SDL_RWops* stream = SDL_RWFromConstMem(kOnePixelPng, sizeof kOnePixelPng);
    SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    if (decoded != nullptr) {
        // A conversion picks SDL's blitters, as the workers' own do.
        SDL_FreeSurface(
            SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0));
        SDL_FreeSurface(decoded);
    }
}

// The file's size: the larger files go first, so that no thread is left
// with a long one at the end.
uint64_t FileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

bool IsPngName(const char* name) {
    const size_t length = std::strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".png") == 0;
}

class DecodeAhead {
public:
    ~DecodeAhead() { Drop(); }

    DecodedPicture Take(const std::string& path, bool argbOnly,
                        DecodeFunction decode) {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mStarted) {
            const size_t slash = path.rfind('/');
            Start(slash == std::string::npos ? "" : path.substr(0, slash),
                  argbOnly, decode);
        }
        auto entry = std::find_if(mEntries.begin(), mEntries.end(),
                                  [&](const Entry& e) { return e.path == path; });
        if (entry == mEntries.end() || entry->state == Entry::TAKEN ||
            argbOnly != mArgbOnly) {
            lock.unlock();
            return decode(path.c_str(), argbOnly);
        }
        if (entry->state == Entry::WAITING) {
            entry->state = Entry::TAKEN;  // no thread has begun it
            lock.unlock();
            return decode(path.c_str(), argbOnly);
        }
        mDone.wait(lock, [&] { return entry->state == Entry::DECODED; });
        entry->state = Entry::TAKEN;
        DecodedPicture picture = std::move(entry->picture);
        entry->picture = DecodedPicture{};
        return picture;
    }

    // Waits for the threads and frees what no load took.
    void Drop() {
        if (!mStarted || mDropped) return;
        mDropped = true;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (Entry& entry : mEntries) {
                if (entry.state == Entry::WAITING) entry.state = Entry::TAKEN;
            }
        }
        for (std::thread& thread : mThreads) thread.join();
        mThreads.clear();
        std::lock_guard<std::mutex> lock(mMutex);
        for (Entry& entry : mEntries) SDL_FreeSurface(entry.picture.surface);
        mEntries.clear();
    }

    struct Entry {
        enum State { WAITING, DECODING, DECODED, TAKEN };
        std::string path;
        uint64_t bytes = 0;
        State state = WAITING;
        DecodedPicture picture;
    };

    // Begins on every picture of `folder` (empty: the working directory's),
    // in the layout the renderer will most likely take.
    void Expect(const std::string& folder, bool argbOnly,
                DecodeFunction decode) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mStarted) Start(folder, argbOnly, decode);
    }

private:
    // Called with the lock held, once. The entries are named as the loads
    // name their files: the folder, a slash, the file's name.
    void Start(const std::string& folder, bool argbOnly,
               DecodeFunction decode) {
        mStarted = true;
        mArgbOnly = argbOnly;
        const std::string prefix = folder.empty() ? "" : folder + "/";
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        if (dir == nullptr) return;
        while (const dirent* item = readdir(dir)) {
            if (!IsPngName(item->d_name)) continue;
            Entry entry;
            entry.path = prefix + item->d_name;
            entry.bytes = FileBytes(entry.path);
            mEntries.push_back(entry);
        }
        closedir(dir);
        std::sort(mEntries.begin(), mEntries.end(),
                  [](const Entry& a, const Entry& b) {
                      return a.bytes != b.bytes ? a.bytes > b.bytes
                                                : a.path < b.path;
                  });
        SetUpLibrariesForWorkers();
        const unsigned threads = std::min<unsigned>(
            {MAX_DECODE_THREADS, std::max(1u, std::thread::hardware_concurrency()),
             unsigned(mEntries.size())});
        for (unsigned i = 0; i < threads; ++i) {
            mThreads.emplace_back([this, decode] { Work(decode); });
        }
    }

    void Work(DecodeFunction decode) {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            auto entry = std::find_if(
                mEntries.begin(), mEntries.end(),
                [](const Entry& e) { return e.state == Entry::WAITING; });
            if (entry == mEntries.end()) return;
            entry->state = Entry::DECODING;
            const std::string path = entry->path;
            lock.unlock();
            DecodedPicture picture = decode(path.c_str(), mArgbOnly);
            lock.lock();
            // The entries do not move once the threads run.
            entry->picture = std::move(picture);
            entry->state = Entry::DECODED;
            mDone.notify_all();
        }
    }

    // Guards the entries' states and pictures once the threads run; the
    // list itself is laid out before they start and never changes after.
    std::mutex mMutex;
    std::condition_variable mDone;
    std::vector<Entry> mEntries;
    std::vector<std::thread> mThreads;
    // On the game's thread only.
    bool mStarted = false;
    bool mDropped = false;
    // Set before the threads start, only read after: every worker decodes
    // in the layout of the first load.
    bool mArgbOnly = false;
};

DecodeAhead& Ahead() {
    static DecodeAhead ahead;
    return ahead;
}

}  // namespace

DecodedPicture TakeDecodedPicture(const std::string& path, bool argbOnly,
                                  DecodeFunction decode) {
    return Ahead().Take(path, argbOnly, decode);
}

void DropPicturesDecodedAhead() { Ahead().Drop(); }

void DecodePicturesAhead(const std::string& folder, bool argbOnly,
                         DecodeFunction decode) {
    Ahead().Expect(folder, argbOnly, decode);
}

}  // namespace plat
