#pragma once
// What every fuzz target shares: a quiet log, and a Resources provider that answers one path
// with the input's bytes, so each loader reads the input the way it reads a real file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// Once per process: no log echo (libFuzzer runs millions of inputs) and an empty resource folder.
void Init();

/// Answers `path` with `bytes` from the resources until the object goes.
class ServeAs {
public:
    ServeAs(std::string path, std::string bytes);
    ~ServeAs();
    ServeAs(const ServeAs&) = delete;
    ServeAs& operator=(const ServeAs&) = delete;

private:
    int id_;
};

/// A folder of this process's own for targets that must read real files.
const std::string& ScratchFolder();

} // namespace fuzz
