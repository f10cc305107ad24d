#include "engine/tween/tween_system.hpp"

#include "engine/core/time.hpp"
#include "engine/tween/tween_state.hpp"

#include <algorithm>

namespace sky {

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Of(Engine* engine) { return engine ? engine->GetSystem<TweenSystem>() : nullptr; }

void TweenSystem::Add(std::shared_ptr<detail::TweenState> s) { queued_.push_back(std::move(s)); }

bool TweenSystem::TakeQueued(const detail::TweenState* s) {
    auto it = std::find_if(queued_.begin(), queued_.end(), [s](auto& q) { return q.get() == s; });
    if (it == queued_.end()) return false;
    queued_.erase(it);
    return true;
}

void TweenSystem::OnInput() {
    if (queued_.empty()) return;
    running_.reserve(running_.size() + queued_.size());
    for (auto& s : queued_) {
        if (s->ended) continue;
        s->joined = true;
        running_.push_back(std::move(s));
    }
    queued_.clear();
}

void TweenSystem::Update(float dt) {
    const float unscaled = Time::UnscaledDeltaTime();
    // Calls may queue new tweens and end others, but never add to this list while it is walked.
    const std::size_t n = running_.size();
    bool anyEnded = false;
    for (std::size_t i = 0; i < n; ++i) {
        detail::TweenState& s = *running_[i];
        if (s.ended) {
            anyEnded = true;
            continue;
        }
        if (!s.Alive()) {
            // Its object was destroyed or switched off: the tween goes with it, without its calls.
            s.End();
            anyEnded = true;
            continue;
        }
        if (s.paused) continue;
        const double step = s.unscaled ? unscaled : dt;
        // Frozen (time scale 0): nothing changes, so nothing is written. A tween still waiting to
        // begin reads its start value even then, as it would at any other time.
        if (step <= 0 && s.begun) continue;
        s.elapsed += step;
        s.Render(s.elapsed, true);
        anyEnded = anyEnded || s.ended;
    }
    if (anyEnded)
        std::erase_if(running_, [](const std::shared_ptr<detail::TweenState>& s) { return s->ended; });
}

std::size_t TweenSystem::Count() const {
    std::size_t c = 0;
    for (auto& s : running_) c += !s->ended && s->Exists();
    for (auto& s : queued_) c += !s->ended && s->Exists();
    return c;
}

void TweenSystem::ForEach(const std::function<void(const std::shared_ptr<detail::TweenState>&)>& fn) const {
    for (auto* list : {&running_, &queued_})
        for (auto& s : *list) detail::VisitTween(s, fn);
}

} // namespace sky
