/*
 * Funnels log lines from any thread through one process-wide state guarded by a single mutex.
 * Write counts a line, keeps it in a bounded queue, echoes it to stderr if wanted and hands it to
 * the subscribers, all under the lock; Count and Last read back what it stored. ShowControlChars
 * touches no state: callers apply it before logging, since Write escapes nothing.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <map>
#include <mutex>

namespace sky {
namespace {
struct LogState {
    // Recursive because Write calls subscribers with the lock held, and one of them may call back
    // into Log on the same thread.
    std::recursive_mutex mutex; // the timer thread may log too
    std::map<int, Log::Subscriber> subscribers;
    int nextId = 1;
    std::uint64_t counts[3] = {0, 0, 0};
    std::deque<LogLine> lines;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
constexpr std::size_t kKeptLines = 200;
} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    LogLine line{level, std::string(text)};
    s.counts[static_cast<int>(level)]++;
    s.lines.push_back(line);
    if (s.lines.size() > kKeptLines) s.lines.pop_front();
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    // Copy first: a subscriber may unsubscribe itself while being called.
    auto subs = s.subscribers;
    for (auto& [id, fn] : subs) fn(line);
}

int Log::Subscribe(Subscriber fn) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.subscribers.emplace(id, std::move(fn));
    return id;
}

void Log::Unsubscribe(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.subscribers.erase(id);
}

std::uint64_t Log::Count(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(level)];
}

std::deque<LogLine> Log::Last(std::size_t n) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::deque<LogLine> out;
    // With 200 lines kept, n = 50 starts at index 150. The comparison comes first because the
    // sizes are unsigned: n = 500 would wrap around instead of giving 0.
    std::size_t start = s.lines.size() > n ? s.lines.size() - n : 0;
    for (std::size_t i = start; i < s.lines.size(); ++i) out.push_back(s.lines[i]);
    return out;
}

// Subscribers, their ids and the echo setting survive a reset.
void Log::Reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.counts[0] = s.counts[1] = s.counts[2] = 0;
    s.lines.clear();
}

void Log::SetEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

std::string ShowControlChars(std::string_view text) {
    std::string out;
    // Unsigned, so bytes from 0x80 up (UTF-8 text) do not turn negative and pass the < 0x20 test.
    // They are copied as they are, while a newline becomes \x0A.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace sky
