#pragma once
// The tween piece's part in the frame. The app installs one per engine:
//
//     engine.AddSystem(std::make_unique<sky::TweenSystem>());
//
// Tweens made during a frame (or between frames) wait in a queue and join at the start of the next
// frame, so nothing made inside a tween's call changes the list being walked, and every tween counts
// its time from the frame it was made in. Each frame, after the components' Update calls and the
// routines, every tween advances by the frame's game time (or real time when unscaled) and writes
// its value; ended tweens leave the list at the end of that pass.
#include "engine/core/engine.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace sky {

namespace detail {
struct TweenState;
}

class TweenSystem final : public EngineSystem {
public:
    TweenSystem() = default;
    ~TweenSystem() override;

    /// Start of the frame: queued tweens join.
    void OnInput() override;
    /// Advances every tween; `dt` is the frame's game time.
    void Update(float dt) override;

    /// Running and queued tweens and sequences (the tweens inside sequences not counted).
    std::size_t Count() const;
    /// The system installed in `engine`, or nullptr.
    static TweenSystem* Of(Engine* engine);

    // For the tween piece's own files ------------------------------------------------------------------
    void Add(std::shared_ptr<detail::TweenState> s);
    /// Takes a queued tween out (it is joining a sequence); false if it is not queued here.
    bool TakeQueued(const detail::TweenState* s);
    /// Every tween, queued ones and those inside sequences included. `fn` must not start or end
    /// tweens (collect, then act).
    void ForEach(const std::function<void(const std::shared_ptr<detail::TweenState>&)>& fn) const;

private:
    std::vector<std::shared_ptr<detail::TweenState>> running_, queued_;
};

} // namespace sky
