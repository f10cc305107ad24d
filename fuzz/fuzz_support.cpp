/*
 * Sets up quiet logging, a per-process temporary folder and a resource provider that lives as long
 * as its ServeAs object.
 */
#include "fuzz_support.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <filesystem>
#include <unistd.h>

namespace fuzz {

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    sky::Log::SetEcho(false);
    // ScratchFolder creates the directory on its first call, so the root exists by the time it is
    // set.
    sky::Resources::Instance().SetRoot(ScratchFolder() + "/assets");
}

ServeAs::ServeAs(std::string path, std::string bytes) {
    id_ = sky::Resources::Instance().AddProvider(
        [path = std::move(path), bytes = std::move(bytes)](const std::string& p) -> std::optional<std::string> {
            if (p == path) return bytes;
            return std::nullopt;
        });
}

ServeAs::~ServeAs() {
    sky::Resources::Instance().RemoveProvider(id_);
    // The log keeps its last lines; they are tiny, but a long run should not grow them.
    sky::Log::Reset();
}

const std::string& ScratchFolder() {
    // The static initialiser runs once, and the process id in the name keeps parallel runs apart.
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("skylift-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "assets");
        return dir.string();
    }();
    return folder;
}

} // namespace fuzz
