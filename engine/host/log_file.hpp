#pragma once
// The game's log on disk: every log line of the run appended to skylift.log in the data folder, with
// the wall-clock time, so a parent can send it along with a bug. It never grows without bound: when
// the file would pass its cap it becomes skylift.log.1 (the older ones move down to .2 ... and the
// oldest beyond `keep` is deleted), and a new skylift.log is begun. The most the folder ever holds
// is (keep + 1) x maxBytes.
//
// Main thread only, like the log itself. A file that cannot be written is warned about once on
// stderr (not through the log, which is what failed), and the game goes on without it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace sky {

struct LogFileDef {
    std::filesystem::path folder;     // the data folder
    std::string name = "skylift.log";
    std::uint64_t maxBytes = 1 << 20; // cap of one file, in bytes (1 MiB)
    int keep = 3;                     // rotated files kept beside the current one
};

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Opens (appending) and subscribes to the log. False with `error` when the file cannot be opened.
    bool Open(LogFileDef def, std::string& error);
    /// Unsubscribes and closes; safe to call twice.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    std::filesystem::path Path() const { return def_.folder / def_.name; }

    /// Appends one line (what the log subscription calls). Exposed for tests.
    void Append(const std::string& line);

private:
    void Rotate();
    bool Reopen();

    LogFileDef def_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    int subscription_ = 0;
    bool failed_ = false;
};

} // namespace sky
