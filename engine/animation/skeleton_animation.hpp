#pragma once
// SkeletonAnimation: a skeleton file shown on an object, animated on tracks and drawn as one
// textured quad per visible slot. The AnimationSystem advances and poses every enabled one each
// frame, after the components' Update calls (so what game code sets in Update shows that frame).
//
//     auto* sa = go->AddComponent<sky::SkeletonAnimation>();
//     sa->skeletonDataAsset.path = "Animations/sample/waver";
//     sa->SetAnimation(0, "wave", false);
//     sa->AddAnimation(0, "idle", true);          // after the wave's end
//     sa->OnComplete([](const std::string& name, int track) { ... });
#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton.hpp"
#include "engine/render/draw.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sky {

class AnimationSystem;
class SkeletonAnimation;

/// An event key reached by an animation (a skeleton's, or an animator clip's).
struct AnimationEvent {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float time = 0;            // seconds into the animation
    std::string animation;     // the animation (or animator state) it belongs to
    int track = 0;             // skeleton track; 0 for animator clips
};

/// A bone of a live SkeletonAnimation, safe to keep across frames: it reads as invalid once the
/// skeleton is destroyed, and follows a reloaded skeleton file by the bone's name.
class BoneRef {
public:
    BoneRef() = default;
    BoneRef(SkeletonAnimation* owner, std::string name);

    /// The skeleton still exists, has loaded its data and has a bone of this name.
    bool Valid() const;
    explicit operator bool() const { return Valid(); }
    const std::string& Name() const { return name_; }
    /// Position in the skeleton object's local x-y plane (mirroring applied); (0, 0) if invalid.
    Vec2 SkeletonPosition() const;
    /// Direction of the bone in that plane, degrees counter-clockwise from +x.
    float SkeletonRotation() const;
    /// The point `offset` away from the bone along its own axes, in the skeleton's plane. The
    /// offset turns and mirrors with the bone but is not stretched by the bone's scale.
    Vec2 SkeletonPoint(Vec2 offset) const;
    /// Position in the world (the skeleton object's transform applied, z of its plane).
    Vec3 WorldPosition() const;
    /// Direction of the bone in the world x-y plane, degrees counter-clockwise from +x.
    float WorldRotation() const;

private:
    int Index() const;
    Ref<SkeletonAnimation> owner_;
    std::string name_;
    mutable const SkeletonData* data_ = nullptr;
    mutable int index_ = -1;
};

/// Where skeletons get their pictures: (resource path, pixel width, pixel height) -> texture.
using SkeletonTextureLookup = std::function<TexturePtr(const std::string& path, int pixelWidth, int pixelHeight)>;
/// Replaces the lookup (tests); an empty function restores the render piece's TextureCache.
void SetSkeletonTextureLookup(SkeletonTextureLookup lookup);

class SkeletonAnimation : public Renderer, public Colored {
public:
    // Authored fields -----------------------------------------------------------------------------
    AssetPath skeletonDataAsset;            // skeleton file, "Animations/sample/waver"
    std::string initialSkinName = "default";
    /// Track 0's animation, kept equal to what track 0 plays. Assigning it plays that animation
    /// with `loop` from the next frame's update ("" clears track 0); SetAnimationName does the
    /// same at once.
    std::string animationName;
    bool loop = false;                      // used whenever animationName is set
    float timeScale = 1;                    // playback speed of every track; 0 stands still
    bool flipX = false;                     // mirrors the skeleton left to right
    /// Seconds of cross-fade when SetAnimation replaces an animation (0 cuts at once).
    float defaultMix = 0;
    /// Counts real time instead of game time (characters on a dialog shown while paused).
    bool useUnscaledTime = false;
    Color color{1, 1, 1, 1};                // multiplies every slot's colour

    static void Reflect(FieldList<SkeletonAnimation>& f);

    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Tracks --------------------------------------------------------------------------------------
    /// Plays `name` on `track` now (cross-fading over defaultMix), dropping what was queued there.
    /// An unknown name warns once and leaves the track as it was; returns false then.
    bool SetAnimation(int track, const std::string& name, bool loop);
    /// As SetAnimation, fading from the track's current animation over `seconds`.
    bool CrossFade(int track, const std::string& name, bool loop, float seconds);
    /// Queues `name` after the track's last entry. delay <= 0: when that entry ends the cycle it
    /// is in; delay > 0: that many seconds after it started. On an empty track it starts now.
    bool AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    /// Name of the animation playing on a track, "" if none.
    const std::string& CurrentAnimationName(int track = 0) const;
    /// Seconds the track's current animation has played (its own time), 0 if none.
    float TrackTime(int track = 0) const;
    /// Whether the track's current animation loops.
    bool TrackLoops(int track = 0) const;
    /// Speed of one track on top of timeScale (the animator uses it for its states' speeds).
    void SetTrackTimeScale(int track, float scale);
    /// Plays `name` on track 0 with the `loop` field, as assigning animationName does.
    void SetAnimationName(const std::string& name);

    bool HasAnimation(const std::string& name);
    /// Length of an animation in seconds, or -1 if the skeleton has none of that name.
    float AnimationDuration(const std::string& name);

    // Skins, bones, mirroring ---------------------------------------------------------------------
    /// Switches skins; an unknown name warns once and keeps the current skin.
    bool SetSkin(const std::string& name);
    const std::string& SkinName() const;
    void SetFlipX(bool flip) { flipX = flip; }
    BoneRef FindBone(const std::string& name);

    // Listeners -----------------------------------------------------------------------------------
    /// Called once each time an animation finishes (every loop of a looping one), after the
    /// frame's update; listeners may change the tracks.
    using CompleteHandler = std::function<void(const std::string& animation, int track)>;
    using EventHandler = std::function<void(const AnimationEvent& e)>;
    int OnComplete(CompleteHandler fn);
    int OnEvent(EventHandler fn);
    void RemoveListener(int id);

    // State ---------------------------------------------------------------------------------------
    /// The skeleton file's data (loading it now if the path changed); null if it failed to load.
    const SkeletonData* Data();
    /// The posed skeleton (null without data).
    const Skeleton* GetSkeleton() const { return skeleton_.get(); }
    /// A point of the skeleton's plane in the world.
    Vec3 SkeletonToWorld(Vec2 p) const;

    /// Advances the tracks by `dt` game seconds (scaled by timeScale), tells the listeners and
    /// poses the skeleton. Called by the AnimationSystem; tests may call it directly.
    void Tick(float dt);

    // Renderer, Colored ---------------------------------------------------------------------------
    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BoneRef;
    bool EnsureLoaded();
    const Animation* Find(const std::string& name);
    /// The animation to start on `track`, or null after a warning (no skeleton, bad track, unknown name).
    const Animation* Playable(int track, const std::string& name);
    void Warn(const std::string& what, const std::string& name, const char* outcome);
    void Pose();
    void SyncAnimationName();
    std::string Describe() const;

    std::string loadedPath_;                 // path the data below belongs to (or failed for)
    bool loadFailed_ = false;
    std::unique_ptr<Skeleton> skeleton_;
    AnimationState state_;
    std::string appliedName_;                // what animationName was when track 0 last changed
    std::vector<AnimationNotice> notices_;
    std::map<int, CompleteHandler> completeHandlers_;
    std::map<int, EventHandler> eventHandlers_;
    int nextListener_ = 1;
    std::set<std::string> warned_;
    // Skeleton-space corners of each drawn slot as of the last pose, in draw order.
    struct Quad {
        const RegionAttachment* region;
        Vec2 corners[4];
        Color color;
    };
    std::vector<Quad> quads_;
    Vec2 boundsMin_{0, 0}, boundsMax_{0, 0};
    AnimationSystem* system_ = nullptr;
};

} // namespace sky
