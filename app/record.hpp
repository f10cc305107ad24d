#pragma once
// A played session kept for replaying: `--record FILE` writes what the player did (every touch and
// key the game's input received, in the --input format) and how long each frame of the run really
// lasted, with the settings that shaped the run (scene, seed, screen size ...). Given back as
// `--input FILE`, a headless run takes the same settings and runs through the same frames with the
// same input, so it ends in the same state as the played one: a bug a parent saw replays on a
// developer's machine.
//
// The file is one JSON object:
//   {"recording": 1, "run": {"scene", "seed", "width", "height", "helicopter", "lang", "assetType",
//    "exportType", "offline"}, "frameTimes": [seconds, ...], "events": [{"t", "type", ...}, ...]}
// "events" alone is a valid --input file (the same fields, times in unscaled seconds of the run).
#include "app/run_options.hpp"
#include "engine/core/input.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sky::app {

class Recorder {
public:
    /// Notes the settings the run was started with (after the window has its real size).
    void Begin(const RunOptions& run, const std::string& scene, int width, int height);
    /// Notes one frame: how long it lasted and the input it received.
    void Frame(float dt, const std::vector<InputEvent>& delivered);
    /// Writes the file (to a temporary beside it, then renamed, so a failure never leaves half of
    /// one). False with `error` naming the file.
    bool Write(const std::string& file, std::string& error) const;
    std::size_t FrameCount() const { return frameTimes_.size(); }

private:
    nlohmann::json run_;
    std::vector<float> frameTimes_;
    nlohmann::json events_ = nlohmann::json::array();
};

/// A recording read back.
struct Recording {
    std::vector<float> frameTimes;
    std::vector<InputEvent> events;
    nlohmann::json run; // the settings, as written
};

/// True when `file` holds a recording rather than a plain list of input events. Does not validate.
bool IsRecordingFile(const std::string& file);
/// Reads and checks a recording. False with `error` naming the file and the entry.
bool ReadRecording(const std::string& file, Recording& out, std::string& error);
/// Puts the recording's run settings into `o` (the scene, seed, size and the rest it was played with).
void ApplyRecordedRun(const Recording& rec, RunOptions& o);

} // namespace sky::app
