/*
 * Tries a TCP connection on a worker thread and publishes the result for other threads to read.
 * The constructor starts the worker, which alternates between Probe and a wait that ends on the
 * interval, a Refresh or the destructor. Both sides share one block: state and checks are atomics,
 * while the flags and lastError are guarded by its mutex. The lock is released during Probe, so
 * callers don't wait for the network.
 */
#include "engine/host/reachability.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace sky {

struct ReachabilityMonitor::Shared {
    std::atomic<int> state{static_cast<int>(Reachability::Unknown)};
    std::atomic<std::uint64_t> checks{0};
    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    bool refresh = false;
    bool finished = false;
    std::string lastError;
    std::thread worker;
};

bool ReachabilityMonitor::Probe(const std::string& host, int port, std::chrono::milliseconds timeout,
                                std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        why = "no such host \"" + host + "\" (" + gai_strerror(rc) + ")";
        return false;
    }
    // The clock starts after the name lookup, which has no limit here, and all addresses share it.
    // With a time-out of 2000 ms, if the first address uses 1500, the next has about 500 left.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    bool ok = false;
    why = "no address for \"" + host + "\"";
    for (addrinfo* a = list; a && !ok; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            // With no time left poll is skipped and n stays 0, which counts as a time-out; a
            // negative value passed to poll would wait forever.
            int n = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
            if (n == 0) {
                why = "timed out after " + std::to_string(timeout.count()) + " ms";
            } else if (n < 0) {
                why = std::strerror(errno);
            } else {
                // The socket becomes ready when the connection fails as well as when it succeeds,
                // so SO_ERROR has to tell which.
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err == 0) ok = true;
                else why = std::strerror(err);
            }
        } else {
            why = std::strerror(errno);
        }
        ::close(fd);
    }
    ::freeaddrinfo(list);
    if (ok) why.clear();
    return ok;
}

ReachabilityMonitor::ReachabilityMonitor(ReachabilityDef def) : def_(std::move(def)), shared_(std::make_shared<Shared>()) {
    // No worker is started here, so worker stays unjoinable, which is how Refresh and the
    // destructor know to do nothing.
    if (def_.offline || def_.host.empty()) {
        shared_->state = static_cast<int>(Reachability::NotReachable);
        shared_->lastError = def_.offline ? "offline (forced)" : "no host to reach is configured";
        return;
    }
    // The worker holds the shared block itself, so it may outlive this object (see the destructor).
    shared_->worker = std::thread([s = shared_, d = def_] {
        std::unique_lock lock(s->mutex);
        while (!s->stop) {
            // Taken before the check, so a Refresh that comes while it runs asks for another one
            // (its answer may predate what the player just changed, such as turning the network on).
            s->refresh = false;
            lock.unlock();
            std::string why;
            bool ok = Probe(d.host, d.port, d.timeout, why);
            lock.lock();
            s->lastError = why;
            s->state = static_cast<int>(ok ? Reachability::Reachable : Reachability::NotReachable);
            // Counted after state is stored, so a reader that sees the new count also sees an
            // answer at least that recent.
            ++s->checks;
            s->cv.notify_all();
            // The predicate is tested before sleeping, so a Refresh or stop that came during the
            // probe takes effect at once instead of after the interval.
            s->cv.wait_for(lock, d.interval, [&] { return s->stop || s->refresh; });
        }
        s->finished = true;
        s->cv.notify_all();
    });
}

ReachabilityMonitor::~ReachabilityMonitor() {
    if (!shared_->worker.joinable()) return;
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->cv.notify_all();
    // Waits the connection time-out plus 200 ms, 2200 ms by default. The wait releases the mutex,
    // which the worker needs to see stop and set finished.
    bool done = shared_->cv.wait_for(lock, def_.timeout + std::chrono::milliseconds(200),
                                     [&] { return shared_->finished; });
    lock.unlock();
    // The mutex must be released before join, because the worker may still need it to leave its
    // own wait. Detaching empties the thread handle, so the worker can later drop the last
    // reference to the shared block without destroying a joinable thread, which would end the
    // program.
    if (done) shared_->worker.join();
    else shared_->worker.detach();
}

Reachability ReachabilityMonitor::State() const { return static_cast<Reachability>(shared_->state.load()); }

void ReachabilityMonitor::Refresh() {
    if (!shared_->worker.joinable()) return;
    std::lock_guard lock(shared_->mutex);
    shared_->refresh = true;
    shared_->cv.notify_all();
}

std::uint64_t ReachabilityMonitor::Checks() const { return shared_->checks.load(); }

std::string ReachabilityMonitor::LastError() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lastError;
}

} // namespace sky
