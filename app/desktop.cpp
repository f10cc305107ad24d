#include "app/desktop.hpp"

#include <SDL_hints.h>

#include <dlfcn.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace sky::app {

namespace {

volatile std::sig_atomic_t g_signal = 0;
struct sigaction g_oldInt {}, g_oldTerm {};

extern "C" void OnStopSignal(int sig) {
    g_signal = sig;
    // A second signal is the system's again.
    std::signal(sig, SIG_DFL);
}

// alsa-lib's error handler type: (file, line, function, err, fmt, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
extern "C" void AlsaSays(const char*, int, const char*, int, const char*, ...) {}

} // namespace

StopSignals::StopSignals() {
    g_signal = 0;
    // SDL would otherwise put its own handlers in (they only queue a quit event, which a headless
    // run never reads).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}

int StopSignals::Received() { return g_signal; }

void SilenceSoundLibraries() {
    // OpenAL Soft reads its log level when it starts; 0 writes nothing. A level the user set on
    // purpose stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA prints through its own handler, which OpenAL's ALSA backend never replaces. It is the
    // same library OpenAL loads later, so a handler set now stays in place for it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaSays);
        // Kept loaded for the run: unloading it would drop the handler again.
    }
}

} // namespace sky::app
