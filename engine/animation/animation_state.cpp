/*
 * Keeps the clocks, queues and cross-fades of the animation tracks and turns them into a skeleton
 * pose. SetAnimation and AddAnimation only record entries; Update moves the clocks, swaps in
 * queued entries through Replace and collects notices through Emit; Apply then reads those clocks
 * without advancing them. The start of the front queued entry is measured on the current entry's
 * clock, so it is worked out again whenever either of the two changes.
 */
#include "engine/animation/animation_state.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

// With a length of 2 and a time of 5, a looping entry gives 1 and a non-looping one 2. The
// zero-length test must come before fmod, which has no result for a divisor of 0.
float TrackEntry::AnimationTime() const {
    float d = animation->duration;
    float t = std::max(time, 0.0f);
    if (d <= 0) return 0;
    return loop ? std::fmod(t, d) : std::min(t, d);
}

AnimationState::Track* AnimationState::Get(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    if (track >= static_cast<int>(tracks_.size())) {
        if (!create) return nullptr;
        // Growing the vector may move the tracks, so a Track pointer obtained earlier must not be
        // used after this.
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    }
    return &tracks_[static_cast<std::size_t>(track)];
}

const TrackEntry* AnimationState::Current(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    const auto& c = tracks_[static_cast<std::size_t>(track)].current;
    return c ? &*c : nullptr;
}

void AnimationState::SetTrackTimeScale(int track, float scale) {
    if (Track* t = Get(track, true)) t->timeScale = scale;
}

float AnimationState::TrackTimeScale(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return 1;
    return tracks_[static_cast<std::size_t>(track)].timeScale;
}

// An entry still waiting at a negative time was never shown, so it is not faded from. The old
// entry has to be copied to `from` before `current` is overwritten.
void AnimationState::Replace(Track& t, TrackEntry next, float startedAgo) {
    // Only one fade per track: a change in the middle of a fade fades from the newer animation.
    if (next.mix > 0 && t.current && t.current->time >= 0) t.from = t.current;
    else t.from.reset();
    next.time = startedAgo;
    t.mixTime = std::max(startedAgo, 0.0f);
    t.current = std::move(next);
    // A late start can already have used up the whole fade: with a mix of 0.2 and an overshoot of
    // 0.3 there is nothing left to blend.
    if (t.from && t.mixTime >= t.current->mix) t.from.reset();
    if (!t.queue.empty()) t.nextStart = StartTime(*t.current, t.queue.front());
}

void AnimationState::SetAnimation(int track, const Animation* animation, bool loop, float mix) {
    Track* t = Get(track, true);
    if (!t || !animation) return;
    // Emptied before Replace, which would otherwise compute a start time for an entry about to be
    // dropped.
    t->queue.clear();
    TrackEntry e;
    e.animation = animation;
    e.loop = loop;
    e.mix = std::max(mix, 0.0f);
    Replace(*t, e, 0);
}

void AnimationState::AddAnimation(int track, const Animation* animation, bool loop, float delay, float mix) {
    Track* t = Get(track, true);
    if (!t || !animation) return;
    TrackEntry e;
    e.animation = animation;
    e.loop = loop;
    e.delay = delay;
    e.mix = std::max(mix, 0.0f);
    if (!t->current) {
        // A delay of 0.5 starts the clock at -0.5, and Update counts it up to 0.
        Replace(*t, e, delay > 0 ? -delay : 0);
        return;
    }
    t->queue.push_back(e);
    // Only the front entry has a start time; those behind it get theirs in Replace when they reach
    // the front.
    if (t->queue.size() == 1) t->nextStart = StartTime(*t->current, e);
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    float scale = t.timeScale;
    t = Track{};
    t.timeScale = scale;
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
}

// The result is never earlier than `now`. For a looping entry of length 2 at time 3 it is 2 * (1 +
// 1) = 4; a non-looping one is already past its end, so the next starts at 3, at once.
float AnimationState::StartTime(const TrackEntry& cur, const TrackEntry& next) {
    float now = std::max(cur.time, 0.0f);
    if (next.delay > 0) return std::max(next.delay, now);
    float d = cur.animation->duration;
    if (d <= 0) return now;
    if (cur.loop) return d * (std::floor(now / d) + 1); // the end of the cycle in progress
    return std::max(d, now);
}

// Covers the half-open span from p to q, so an event exactly on q is left to the next call and not
// reported twice. The end of the animation is the exception: it is included, just before the
// completion.
void AnimationState::Emit(int track, TrackEntry& e, float p, float q, std::vector<AnimationNotice>& out) {
    if (q < 0 || q < p) return;
    p = std::max(p, 0.0f);
    const Animation* an = e.animation;
    auto fire = [&](float a, float b, bool withEnd) {
        for (const EventKey& k : an->events) {
            if (k.time < a) continue;
            // Stopping at the first later key relies on the events being sorted by time.
            if (k.time > b || (k.time == b && !withEnd)) break;
            out.push_back({AnimationNotice::Kind::Event, track, an, &k});
        }
    };
    auto complete = [&] { out.push_back({AnimationNotice::Kind::Complete, track, an, nullptr}); };
    const float d = an->duration;
    if (d <= 0 || !e.loop) {
        if (e.completed) return; // holding the last pose
        if (d > 0 && q < d) {
            fire(p, q, false);
            return;
        }
        // A zero-length animation (a held pose) completes once, looping or not.
        fire(p, d, true);
        complete();
        e.completed = true;
        return;
    }
    double cp = std::floor(p / d), cq = std::floor(q / d);
    // A huge step over a tiny loop: report the last thousand cycles rather than hang.
    if (cq - cp > 1000) cp = cq - 1000;
    // For a length of 1 and a step from 0.75 to 1.25, this fires 0.75 to 1, completes, then fires
    // 0 to 0.25.
    for (double c = cp; c <= cq; ++c) {
        float a = c == cp ? static_cast<float>(p - c * d) : 0.0f;
        if (c < cq) {
            fire(a, d, true);
            complete();
        } else {
            fire(a, static_cast<float>(q - c * d), false);
        }
    }
}

void AnimationState::Update(float dt, std::vector<AnimationNotice>& out) {
    for (int ti = 0; ti < static_cast<int>(tracks_.size()); ++ti) {
        Track& t = tracks_[static_cast<std::size_t>(ti)];
        if (!t.current) continue;
        float step = dt * t.timeScale;
        if (t.from) t.from->time += step;
        if (t.current->time >= 0) t.mixTime += step;
        float prev = t.current->time;
        t.current->time += step;
        // An entry that began during this step has faded only since its own time 0: from -0.1 with
        // a step of 0.25, both clocks read 0.15.
        if (t.current->time >= 0 && prev < 0) t.mixTime = t.current->time;
        if (t.from && t.mixTime >= t.current->mix) t.from.reset();
        // One long step may pass several queued entries. Each old entry reports up to the switch,
        // then the next begins with the leftover: at time 2.3 with a start at 2, it starts at 0.3
        // and reports from 0.
        while (true) {
            bool advance = !t.queue.empty() && t.current->time >= t.nextStart;
            Emit(ti, *t.current, prev, advance ? t.nextStart : t.current->time, out);
            if (!advance) break;
            float overshoot = t.current->time - t.nextStart;
            TrackEntry next = t.queue.front();
            t.queue.pop_front();
            Replace(t, next, overshoot);
            prev = 0;
        }
    }
}

void AnimationState::Apply(Skeleton& sk) {
    sk.SetToSetupPose();
    for (Track& t : tracks_) {
        if (!t.current || t.current->time < 0) continue;
        const TrackEntry& cur = *t.current;
        float alpha = cur.mix > 0 ? std::min(1.0f, t.mixTime / cur.mix) : 1.0f;
        if (alpha < 1) {
            // This is the pose left by the lower tracks, and it must be saved before this track
            // writes to the skeleton.
            under_ = sk.bones;
            underSlots_ = sk.slots;
        }
        // The outgoing animation goes on at full strength and the new one is blended over it. The
        // last argument changes sides halfway through the fade.
        if (t.from && alpha < 1) ApplyAnimation(sk, *t.from->animation, t.from->AnimationTime(), 1, alpha < 0.5f);
        ApplyAnimation(sk, *cur.animation, cur.AnimationTime(), alpha, alpha >= 0.5f);
        if (t.from && alpha < 1) FadeUnkeyed(sk, *t.from->animation, cur.animation, under_, underSlots_, alpha);
    }
}

} // namespace sky
