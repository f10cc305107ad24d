#pragma once
// What a desktop expects of a program beside its window: it ends cleanly when the system asks it
// to (SIGINT from Ctrl-C, SIGTERM from a service manager or a test harness), and a quiet run keeps
// the sound libraries' own start-up chatter off the terminal too.
namespace sky::app {

/// Catches SIGINT and SIGTERM for its lifetime (the previous handlers come back after). The first
/// signal only asks the run to stop, so it can finish its frame and write its report; a second one
/// is handled as the system would have (the run is stuck: let it be killed).
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    /// The signal that asked the run to stop, or 0.
    static int Received();
};

/// Silences what the sound libraries print by themselves (OpenAL Soft's warnings, ALSA's messages
/// about missing cards): call before the audio device is opened. The game's own log is not touched.
void SilenceSoundLibraries();

} // namespace sky::app
