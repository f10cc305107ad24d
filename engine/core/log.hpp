#pragma once
// The engine's log: information, warning and error lines, kept in memory for reports,
// printed to stderr and handed to subscribers (the on-screen debug console is one).
// Texts pass through unchanged: game code writes its own fixed messages.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Subscriber = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Subscribers are called synchronously on the thread that logs; the returned id removes one.
    static int Subscribe(Subscriber fn);
    static void Unsubscribe(int id);

    static std::uint64_t Count(LogLevel level);
    /// The last `n` lines, oldest first (the log keeps the newest 200).
    static std::deque<LogLine> Last(std::size_t n);
    /// Forget counts and kept lines (a new run, a new test).
    static void Reset();
    /// Whether lines also go to stderr (on by default; quiet runs switch it off).
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);
};

/// Outside text (a file name, an address) made safe to put in a log line: control characters are
/// written as \xNN, so a newline or a NUL in it cannot hide or fake what follows.
std::string ShowControlChars(std::string_view text);

} // namespace sky
