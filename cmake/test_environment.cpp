// Linked into every test program: tests never open a real window, sound card or audio driver, on a
// developer's desktop as on CI. Set before main, so it is in place before any test starts SDL or
// OpenAL. (Passing these through CTest's ENVIRONMENT property loses all but the first variable on
// the way through test discovery.)
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
} const testEnvironment;
} // namespace
