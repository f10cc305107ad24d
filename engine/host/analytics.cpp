/*
 * Appends each event as one line of JSON to a file and counts what was written and what was
 * dropped. LogEvent builds the whole line in memory, opens the file, writes and closes it again,
 * so no descriptor is held between events and a failure does not prevent the next attempt. Any
 * failure ends up as text in one string, which decides the outcome at the end.
 */
#include "engine/host/analytics.hpp"

#include "engine/core/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace sky {

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Both parts come from the same clock reading; a count of 1714555812345 ms leaves 345 for the
    // fraction.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
} // namespace

Analytics::Analytics(std::filesystem::path dataFolder, std::string fileName)
    : file_(std::move(dataFolder) / fileName) {}

bool Analytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    if (name.empty()) {
        Log::Warning("analytics: an event without a name was not logged");
        ++dropped_;
        return false;
    }
    nlohmann::json line = {{"time", UtcNow()}, {"event", std::string(name)}};
    if (!params.is_null()) line["params"] = params;
    // A name that is not UTF-8 must not stop the game: its bad bytes become U+FFFD.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string why;
    int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
    } else {
        struct stat st {};
        // The size before the write is where a partial line gets cut: if 30 of 80 bytes reach a
        // 500-byte file, it is truncated back to 500. With -1, no cut is tried.
        off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n != static_cast<ssize_t>(text.size())) {
            why = n < 0 ? std::strerror(errno) : "the disk took only part of it";
            // Take back a piece of a line, so the next event starts on a line of its own.
            if (n > 0 && before >= 0 && ::ftruncate(fd, before) != 0) why += " (and the piece stays)";
        }
        // A failing close also counts as a dropped event, but it does not replace an earlier
        // reason.
        if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    }
    if (why.empty()) {
        ++written_;
        return true;
    }
    ++dropped_;
    if (!warned_) {
        warned_ = true;
        Log::Warning("analytics: cannot write " + file_.string() + ": " + why +
                     "; events are dropped while it cannot be written");
    }
    return false;
}

} // namespace sky
