// A stand-in for xinput1_4.dll in the Wine tests, which have no pad to plug
// in: one pad in the first slot, its state read from "pad.txt" in the
// working directory at every call ("BUTTONS LX LY", the buttons in hex, as
// XInput numbers them). Without the file the slot is empty.
#include <windows.h>
#include <xinput.h>

#include <cstdio>

extern "C" __declspec(dllexport) DWORD WINAPI
XInputGetState(DWORD user, XINPUT_STATE* state) {
    if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
    std::FILE* file = std::fopen("pad.txt", "r");
    if (file == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    unsigned buttons = 0;
    int x = 0;
    int y = 0;
    const int read = std::fscanf(file, "%x %d %d", &buttons, &x, &y);
    std::fclose(file);
    if (read != 3) return ERROR_DEVICE_NOT_CONNECTED;
    static DWORD packet = 0;
    *state = XINPUT_STATE{};
    state->dwPacketNumber = ++packet;
    state->Gamepad.wButtons = static_cast<WORD>(buttons);
    state->Gamepad.sThumbLX = static_cast<SHORT>(x);
    state->Gamepad.sThumbLY = static_cast<SHORT>(y);
    return ERROR_SUCCESS;
}
