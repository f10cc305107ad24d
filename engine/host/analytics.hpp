#pragma once
// Analytics events, kept on the device: one JSON object per line appended to analytics.jsonl in the
// data folder. Nothing is sent anywhere.
//
//   {"time": "2024-05-01T09:30:12.345Z", "event": "Enter_title"}
//   {"time": "2024-05-01T09:34:40.001Z", "event": "End_Exp1", "params": {"saved": 3}}
//
// Each line goes out in one append, so a crash never leaves half a line in front of the next one.
// A failing write (full disk, unwritable folder) is warned about once and the event dropped; the
// game goes on, and later events are tried again. Main thread only.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

class Analytics {
public:
    static constexpr std::string_view kDefaultFileName = "analytics.jsonl";

    /// `dataFolder` is the app's data folder (ResolveDataFolder); it is not created here.
    explicit Analytics(std::filesystem::path dataFolder, std::string fileName = std::string(kDefaultFileName));

    /// Appends one event. `params` (an object, or null for none) is written as it is. False when the
    /// event could not be written (warned about the first time) or has no name.
    bool LogEvent(std::string_view name, const nlohmann::json& params = nullptr);

    const std::filesystem::path& FilePath() const { return file_; }
    std::uint64_t Written() const { return written_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    std::filesystem::path file_;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    bool warned_ = false;
};

} // namespace sky
