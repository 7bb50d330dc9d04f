// What the two Windows scene programs share: the start-up question answered
// No without a hand on the keyboard, and the CPU time of the whole process
// (every thread, the driver's too) and of the main thread.
#pragma once

#include "windows_backend.h"

#include <cstdint>
#include <cstdio>

#include "platform/pinput.h"

namespace winbench {

// Any message box this thread opens while it lives is closed with No, so a
// run needs nobody to answer the start-up question.
class AnswerNo {
public:
    AnswerNo()
        : mHook(SetWindowsHookExW(WH_CBT, Activated, nullptr,
                                  GetCurrentThreadId())) {}
    ~AnswerNo() {
        if (mHook != nullptr) UnhookWindowsHookEx(mHook);
    }
    AnswerNo(const AnswerNo&) = delete;
    AnswerNo& operator=(const AnswerNo&) = delete;

private:
    static LRESULT CALLBACK Activated(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            const HWND box = reinterpret_cast<HWND>(wParam);
            wchar_t name[16] = {};
            GetClassNameW(box, name, 16);
            if (lstrcmpW(name, L"#32770") == 0) {
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK mHook;
};

// Handles waiting window messages as the game's loop does; false on quit.
inline bool HandleMessages() {
    plat::WindowMessage message{};
    while (plat::HandleWaitingMessage(&message)) {
        if (message.kind == plat::MESSAGE_QUIT) return false;
    }
    return true;
}

inline int64_t Nanos(const FILETIME& a, const FILETIME& b) {
    const auto ticks = [](const FILETIME& t) {
        return int64_t(t.dwHighDateTime) << 32 | int64_t(t.dwLowDateTime);
    };
    return (ticks(a) + ticks(b)) * 100;  // 100 ns units
}

inline int64_t ProcessCpuNanos() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    return Nanos(kernel, user);
}

inline int64_t ThreadCpuNanos() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    return Nanos(kernel, user);
}

// The timed span: started once the warm-up is over, then counted per frame.
struct CpuSpan {
    int64_t frames = 0, process = 0, thread = 0;
    bool started = false;
    void Start() {
        started = true;
        process = ProcessCpuNanos();
        thread = ThreadCpuNanos();
    }
    // key=value lines, as every scene program prints them.
    void Print() const {
        const double perFrame = frames > 0 ? 1000.0 * double(frames) : 1.0;
        std::printf("frames=%lld\n", static_cast<long long>(frames));
        std::printf("process_cpu_us=%.1f\n",
                    double(ProcessCpuNanos() - process) / perFrame);
        std::printf("thread_cpu_us=%.1f\n",
                    double(ThreadCpuNanos() - thread) / perFrame);
        std::fflush(stdout);
    }
};

}  // namespace winbench
