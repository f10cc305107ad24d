/*
 * Appends each log line, stamped with local time, to a file whose size is tracked in memory. Open
 * opens the file and then subscribes to the log; from there every line arrives in Append, which
 * calls Rotate when the line would not fit. Rotate shifts the numbered files and begins a new one
 * through Reopen. A null file_ means there is nowhere to write, and Append then drops the line.
 */
#include "engine/host/log_file.hpp"

#include "engine/core/log.hpp"

#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace sky {

namespace fs = std::filesystem;

namespace {
std::string LocalNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts of the stamp agree: 1234567 ms
    // since the epoch gives 567.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
} // namespace

LogFile::~LogFile() { Close(); }

bool LogFile::Open(LogFileDef def, std::string& error) {
    // Drops an earlier subscription first; otherwise a second Open would leave two and write each
    // line twice.
    Close();
    if (def.maxBytes < 256) def.maxBytes = 256; // room for at least a few lines
    if (def.keep < 0) def.keep = 0;
    def_ = std::move(def);
    failed_ = false;
    if (!Reopen()) {
        error = "cannot write the log file " + Path().string() + ": " + std::strerror(errno);
        return false;
    }
    // A file left at or over its cap by an earlier run starts this run on a fresh one.
    if (size_ >= def_.maxBytes) Rotate();
    subscription_ = Log::Subscribe([this](const LogLine& l) {
        Append(LocalNow() + " " + Log::LevelName(l.level) + ": " + ShowControlChars(l.text));
    });
    return file_ != nullptr;
}

bool LogFile::Reopen() {
    if (file_) std::fclose(file_);
    file_ = std::fopen(Path().c_str(), "ab");
    if (!file_) return false;
    std::error_code ec;
    // Counts what earlier runs left in the file, since it is opened for appending.
    auto s = fs::file_size(Path(), ec);
    size_ = ec ? 0 : s;
    return true;
}

void LogFile::Close() {
    if (subscription_) Log::Unsubscribe(subscription_);
    subscription_ = 0;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void LogFile::Rotate() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    const fs::path base = Path();
    auto numbered = [&](int n) { return fs::path(base.string() + "." + std::to_string(n)); };
    if (def_.keep == 0) {
        fs::remove(base, ec);
    } else {
        fs::remove(numbered(def_.keep), ec);
        // Goes from the highest number down so no file lands on one still to be moved. With keep
        // at 3, .3 is deleted, .2 becomes .3, .1 becomes .2, and the current file becomes .1.
        for (int n = def_.keep - 1; n >= 1; --n)
            if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
        fs::rename(base, numbered(1), ec);
    }
    if (!Reopen() && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "skylift: cannot write the log file %s: %s\n", base.c_str(), std::strerror(errno));
    }
}

void LogFile::Append(const std::string& text) {
    if (!file_) return;
    // One line never passes the cap on its own: a huge line is cut, so the file stays bounded.
    std::string line = text.size() + 1 > def_.maxBytes ? text.substr(0, def_.maxBytes - 16) + " [cut]" : text;
    line += '\n';
    // An empty file is not rotated. With a cap of 256, 250 bytes written and a line of 20, the sum
    // of 270 rotates first.
    if (size_ > 0 && size_ + line.size() > def_.maxBytes) Rotate();
    if (!file_) return;
    // Flushed line by line, so the last lines before a crash have left the process's buffer.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        if (!failed_) {
            failed_ = true;
            std::fprintf(stderr, "skylift: writing the log file %s failed: %s\n", Path().c_str(), std::strerror(errno));
        }
        return;
    }
    size_ += line.size();
}

} // namespace sky
