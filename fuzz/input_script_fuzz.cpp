// The headless run's input script. A refused script queues nothing, and its error text must be
// safe to put in the run's JSON report.
#include "fuzz_support.hpp"

#include "engine/core/input.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    sky::InputQueue q;
    std::string error;
    bool ok = q.LoadScriptText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!ok && q.Pending()) std::abort();
    (void)nlohmann::json(error).dump(); // throws (and so fails the run) on bytes that are not UTF-8
    if (ok) {
        for (int frame = 0; frame < 4 && q.Pending(); ++frame) {
            q.Deliver(frame * 10.0);
            q.EndFrame();
        }
    }
    return 0;
}
