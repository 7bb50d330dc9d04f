// XInput pads. The library is looked for at run time: xinput1_4 comes with
// Windows 10 and 11, xinput9_1_0 is the older one Windows has had since
// Vista, and a machine with neither still plays on the keyboard.
#include "windows_gamepad.h"

namespace winplat {
namespace {

using GetStateCall = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

constexpr const wchar_t* kLibraries[] = {L"xinput1_4.dll",
                                         L"xinput9_1_0.dll"};

struct ButtonBinding {
    WORD xinput;
    uint32_t pad;
};

constexpr ButtonBinding kButtonBindings[] = {
    {XINPUT_GAMEPAD_DPAD_UP, plat::PAD_DPAD_UP},
    {XINPUT_GAMEPAD_DPAD_DOWN, plat::PAD_DPAD_DOWN},
    {XINPUT_GAMEPAD_DPAD_LEFT, plat::PAD_DPAD_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, plat::PAD_DPAD_RIGHT},
    {XINPUT_GAMEPAD_A, plat::PAD_SOUTH},
    {XINPUT_GAMEPAD_B, plat::PAD_EAST},
    {XINPUT_GAMEPAD_BACK, plat::PAD_BACK},
    {XINPUT_GAMEPAD_START, plat::PAD_START},
    {XINPUT_GAMEPAD_Y, plat::PAD_NORTH},
};

// Asking an empty slot is slow on some machines: a slot found empty is
// asked again only after this long, which is also how soon a pad plugged
// in is noticed.
constexpr ULONGLONG EMPTY_SLOT_RETRY_MS = 1000;

struct Slot {
    bool connected = false;
    ULONGLONG retryAt = 0;
};

bool gLookedForLibrary = false;
const wchar_t* gLibraryName = L"";
GetStateCall gGetState = nullptr;
Slot gSlots[XUSER_MAX_COUNT];
plat::GamepadKeys gKeys;

void FindLibrary() {
    gLookedForLibrary = true;
    for (const wchar_t* name : kLibraries) {
        HMODULE library = LoadLibraryW(name);
        if (library == nullptr) continue;
        gGetState = reinterpret_cast<GetStateCall>(
            reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
        if (gGetState != nullptr) {
            gLibraryName = name;
            return;
        }
        FreeLibrary(library);
    }
}

// Every pad connected now; a slot's state is read only when it is worth it.
size_t ReadPads(plat::GamepadState* out, ULONGLONG now) {
    size_t count = 0;
    for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
        Slot& slot = gSlots[user];
        if (!slot.connected && now < slot.retryAt) continue;
        XINPUT_STATE state = {};
        slot.connected = gGetState(user, &state) == ERROR_SUCCESS;
        if (!slot.connected) {
            slot.retryAt = now + EMPTY_SLOT_RETRY_MS;
            continue;
        }
        out[count++] = GamepadStateOf(state.Gamepad);
    }
    return count;
}

}  // namespace

plat::GamepadState GamepadStateOf(const XINPUT_GAMEPAD& pad) {
    plat::GamepadState state;
    for (const ButtonBinding& binding : kButtonBindings) {
        if ((pad.wButtons & binding.xinput) != 0) state.buttons |= binding.pad;
    }
    state.stickX = pad.sThumbLX;
    // XInput's stick y grows upwards.
    state.stickY = -static_cast<int32_t>(pad.sThumbLY);
    return state;
}

bool PollGamepads() {
    if (!gLookedForLibrary) FindLibrary();
    const ULONGLONG now = GetTickCount64();
    plat::GamepadState pads[XUSER_MAX_COUNT];
    size_t count = 0;
    // As for the keys: pads count only while our window is in front.
    const HWND window = GameWindow();
    if (gGetState != nullptr && window != nullptr &&
        GetForegroundWindow() == window) {
        count = ReadPads(pads, now);
    }
    gKeys.Update(pads, count, static_cast<int64_t>(now));
    return gKeys.TakeQuit();
}

bool GamepadHoldsKey(int32_t key) { return gKeys.IsKeyDown(key); }

const wchar_t* XInputLibrary() {
    if (!gLookedForLibrary) FindLibrary();
    return gLibraryName;
}

}  // namespace winplat
