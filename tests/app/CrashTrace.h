#pragma once
// The screen drivers run under a virtual display inside a test: when one of them crashes, its
// output is all anyone sees. On a fatal signal it writes the signal, the step it was on and the
// call stack to its error stream, then dies of the same signal. (Under AddressSanitizer the
// sanitizer's own report does this.)

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace drivertest {

// The step being run, for the crash report; kept as a plain buffer a signal handler may read.
inline char g_step[160] = "start-up";

inline void SetStep(const char* what) {
    std::strncpy(g_step, what, sizeof g_step - 1);
    g_step[sizeof g_step - 1] = '\0';
}

inline void WriteText(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

inline void OnFatalSignal(int signal) {
    WriteText("\nthe driver crashed (");
    WriteText(::strsignal(signal));
    WriteText(") at step: ");
    WriteText(g_step);
    WriteText("\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

inline void ReportCrashes() {
#if !defined(__SANITIZE_ADDRESS__)
    void* warmUp[1];
    ::backtrace(warmUp, 1);  // loads the unwinder now, not inside the handler
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, OnFatalSignal);
#endif
}

}  // namespace drivertest
