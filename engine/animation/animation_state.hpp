#pragma once
// Animations playing on numbered tracks. Each track has a current animation and a queue behind it;
// higher tracks are applied over lower ones (they replace what they key). A plain class with no
// engine ties: SkeletonAnimation owns one and calls Update then Apply every frame.
//
// Times: a track entry counts its own seconds from 0 when it starts. A looping entry completes
// once each time its time passes a multiple of the animation's length; a non-looping entry
// completes once at its length and then holds its last pose until replaced or cleared.
#include "engine/animation/skeleton.hpp"

#include <deque>
#include <optional>
#include <vector>

namespace sky {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    /// For a queued entry: > 0 starts it that many seconds after the entry before it started;
    /// <= 0 starts it when the entry before it ends its cycle in progress.
    float delay = 0;
    /// Seconds of cross-fade from whatever the track showed before (0 cuts at once).
    float mix = 0;
    /// Seconds since it started (negative while it waits to start on an empty track).
    float time = 0;
    /// A non-looping entry that has completed (it holds its last pose).
    bool completed = false;

    /// Its time within the animation: wrapped for a looping entry, held at the end otherwise.
    float AnimationTime() const;
};

/// Something that happened during Update, handed out after the whole update so that listeners
/// may change the tracks freely.
struct AnimationNotice {
    enum class Kind { Complete, Event };
    Kind kind = Kind::Complete;
    int track = 0;
    const Animation* animation = nullptr;
    const EventKey* event = nullptr; // for Event
};

class AnimationState {
public:
    /// Track numbers run from 0 to kMaxTracks - 1.
    static constexpr int kMaxTracks = 16;

    /// Replaces the track's current animation and empties its queue.
    void SetAnimation(int track, const Animation* animation, bool loop, float mix);
    /// Queues after the track's last entry; on an empty track it starts now (after `delay` if > 0).
    void AddAnimation(int track, const Animation* animation, bool loop, float delay, float mix);
    void ClearTrack(int track);
    void ClearTracks();

    /// The entry playing on a track, or null.
    const TrackEntry* Current(int track) const;
    int TrackCount() const { return static_cast<int>(tracks_.size()); }
    /// Speed of one track (multiplies the time given to Update). Kept when its animations change.
    void SetTrackTimeScale(int track, float scale);
    float TrackTimeScale(int track) const;

    /// Advances every track by `dt` seconds, moving queued entries in at their start times and
    /// appending completions and events, in order, to `out`.
    void Update(float dt, std::vector<AnimationNotice>& out);
    /// Poses the skeleton from the setup pose with every track (world transforms not updated).
    void Apply(Skeleton& skeleton);

private:
    struct Track {
        std::optional<TrackEntry> current;
        std::optional<TrackEntry> from; // the entry being faded out
        float mixTime = 0;              // seconds since `current` started fading in
        std::deque<TrackEntry> queue;
        float nextStart = 0;            // current's time at which queue.front() starts
        float timeScale = 1;
    };
    Track* Get(int track, bool create);
    void Replace(Track& t, TrackEntry next, float startedAgo);
    static float StartTime(const TrackEntry& current, const TrackEntry& next);
    static void Emit(int track, TrackEntry& e, float from, float to, std::vector<AnimationNotice>& out);

    std::vector<Track> tracks_;
    std::vector<BonePose> under_;
    std::vector<SlotPose> underSlots_;
};

} // namespace sky
