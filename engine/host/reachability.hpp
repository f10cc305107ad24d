#pragma once
// Whether the network can be reached: a TCP connection to a configured host and port, tried on a
// worker thread with a short time-out, again every `interval` and whenever Refresh asks.
//
// Threads: the worker only connects and stores the answer in an atomic; the main thread reads it.
// Nothing of the game is called from the worker. A forced-offline monitor (the app's --offline) or
// one with no host never starts a worker and always answers NotReachable.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace sky {

enum class Reachability {
    Unknown,      ///< the first check has not finished yet
    Reachable,    ///< the last check connected
    NotReachable, ///< the last check failed (no route, refused, timed out, no such host), or offline
};

struct ReachabilityDef {
    /// Host name or address to connect to; empty means nothing to reach: NotReachable.
    std::string host;
    int port = 443;
    /// Longest wait for one connection.
    std::chrono::milliseconds timeout{2000};
    /// Time between checks after the first.
    std::chrono::milliseconds interval{30000};
    /// The app's --offline: never reachable, nothing is tried.
    bool offline = false;
};

class ReachabilityMonitor {
public:
    /// Starts the first check at once (unless offline or without a host).
    explicit ReachabilityMonitor(ReachabilityDef def);
    /// Stops the worker. It waits a moment for a check in flight; a check stuck in a slow name lookup
    /// is left to finish on its own, so quitting never hangs on the network.
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    Reachability State() const;
    /// Asks for a new check now (the answer changes when it finishes).
    void Refresh();
    /// Checks finished so far.
    std::uint64_t Checks() const;
    /// Why the last check failed ("connection refused", "timed out", "no such host"), empty otherwise.
    std::string LastError() const;

    /// One blocking check, as the worker runs it. Sets `why` when it fails.
    static bool Probe(const std::string& host, int port, std::chrono::milliseconds timeout, std::string& why);

    struct Shared;

private:
    ReachabilityDef def_;
    std::shared_ptr<Shared> shared_;
};

} // namespace sky
