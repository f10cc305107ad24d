#pragma once
// Tweens: values that glide from where they are to where they should be over a time, bound to the
// object they move.
//
//     sky::Tween::Scale(button, sky::Vec3(1.2f), 0.2f).SetEase(sky::Ease::OutQuad);
//     sky::Tween::MovePath(dino, {here, savePoint}, 2.5f)
//         .SetEase(sky::Ease::OutQuad)
//         .OnComplete([this] { AnimationEnd(); });
//     sky::Tween::Kill(button, sky::TweenKind::Scale);
//
// The rules every tween follows:
// - Timing: 1 s when no duration is named; eases out exponentially when no easing is named (shake and
//   punch are linear: their fading is part of their curve). Game time by default, so a time scale of
//   0 freezes it; SetUnscaled() makes it count real time (menus over a paused game).
// - A tween starts counting on the frame after the one it was made in, and reads its start value
//   (the object's position, scale ...) when its delay has passed. So a tween of D seconds made at game
//   time T lands on its target at T + D, and tweens made one after another (a routine that waits for
//   each) chain cleanly.
// - It ends when it completes, when it is killed, or silently (no completion call) as soon as its
//   object is destroyed or deactivated. The completion call runs exactly once, at the real end; a kill
//   calls it only with Kill(true), which first jumps to the end value.
// - Calls (start, each loop, completion) run inside the tween system's update. They may start and
//   kill tweens freely: new tweens join on the next frame, killed ones stop at once. An exception
//   escaping a call is logged, naming the object, and ends that tween only.
// - Two tweens driving the same value of the same object fight; the later one in the list wins each
//   frame. Kill the old one first (Kill(object, kind)), or drive different axes (MoveX with MoveY).
//
// Nothing moves unless the app installs the system: engine.AddSystem(std::make_unique<TweenSystem>()).
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/easing.hpp"
#include "engine/tween/tween_system.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace sky {

namespace detail {
struct TweenState;
class SequenceState;
} // namespace detail

/// What a tween drives; Kill and IsTweening find tweens on an object by it.
enum class TweenKind {
    Position, // move, local move, path, shake
    Rotation, // rotate, local rotate
    Scale,    // scale, punch
    Color,    // colour and alpha of the object's Colored component
    Value,    // a function called with the value each frame
    Sequence, // a timeline of other tweens
    Any,      // (queries only) every kind
};

enum class LoopType {
    Restart,  // each loop starts again from the start value
    PingPong, // every other loop runs backwards
};
SKY_ENUM(LoopType, {"restart", 0}, {"pingPong", 1})

/// A running tween (or sequence). Copies refer to the same tween. An empty handle, or one whose tween
/// has ended, reads inactive and ignores every call. The setters return the handle so they chain; they
/// are meant for the frame the tween is made in (before it starts), and say so in the log when a
/// setting can no longer take effect.
class TweenHandle {
public:
    TweenHandle() = default;

    /// True from creation until it completes or is killed (paused tweens are active).
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;
    /// Ends it now. With `complete`, it first jumps to its end value and its completion call runs.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    /// Seconds after the tween would start before it begins (and reads its start value).
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    /// Plays `count` times in all (1 = once), or forever with -1.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Counts real time instead of game time (runs on while the time scale is 0).
    TweenHandle& SetUnscaled(bool unscaled = true);
    /// The duration given becomes a speed: units per second along the way (degrees per second for
    /// rotations). Not for tweens in a sequence, whose place in time must be known beforehand.
    TweenHandle& SetSpeedBased(bool speedBased = true);
    /// Changes the duration while keeping how far through it is (a spin that speeds up).
    TweenHandle& SetDuration(float seconds);
    /// The value given is where it starts; it ends where the object is when it begins.
    TweenHandle& From();
    /// The value given is an offset from where the object is when it begins.
    TweenHandle& Relative();
    /// Path tweens: turns the object about z so that its x axis points along the direction of travel.
    TweenHandle& OrientToPath(bool orient = true);

    /// When it begins, after its delay.
    TweenHandle& OnStart(std::function<void()> fn);
    /// At the end of each loop, the last one included (before the completion call).
    TweenHandle& OnLoop(std::function<void()> fn);
    /// Once, when it completes (or is killed with complete = true).
    TweenHandle& OnComplete(std::function<void()> fn);

    TweenKind Kind() const;
    /// The object it moves (or the owner of a value tween or sequence); nullptr if none or gone.
    GameObject* Target() const;
    float Duration() const;
    float Delay() const;
    /// Loops finished so far.
    int CompletedLoops() const;

    bool operator==(const TweenHandle& o) const { return state_.lock() == o.state_.lock(); }

    // For the tween piece's own files.
    explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    /// The tween, if it has not ended.
    std::shared_ptr<detail::TweenState> Live() const;

protected:
    std::weak_ptr<detail::TweenState> state_;
};

/// A timeline of tweens, intervals and calls, for menus and multi-step effects. Tweens put into it no
/// longer run by themselves: the sequence plays them at their place in time, on its own clock (their
/// own unscaled setting and pause are not used). Build it in the frame it is made in; once it has
/// started it cannot change. A sequence can hold another sequence.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    /// Adds `tween` after everything placed so far.
    SequenceHandle& Append(const TweenHandle& tween);
    /// Adds `tween` at `seconds` from the sequence's start (alongside whatever plays then).
    SequenceHandle& Insert(float seconds, const TweenHandle& tween);
    /// Lengthens the sequence by `seconds` of nothing.
    SequenceHandle& AppendInterval(float seconds);
    /// Calls `fn` after everything placed so far.
    SequenceHandle& AppendCallback(std::function<void()> fn);
    /// Calls `fn` at `seconds` from the sequence's start.
    SequenceHandle& InsertCallback(float seconds, std::function<void()> fn);
    /// Length of one pass in seconds.
    float Length() const;

    explicit SequenceHandle(std::weak_ptr<detail::TweenState> s) : TweenHandle(std::move(s)) {}

private:
    std::shared_ptr<detail::SequenceState> Sequence() const;
};

/// Starting, finding and stopping tweens. Every starter refuses bad input (no object, a negative or
/// non-finite duration, a value that is not a finite number, an object with nothing to colour) with an
/// error in the log naming the object and what was wrong, and returns an empty handle.
struct Tween {
    // Position ---------------------------------------------------------------------------------
    /// World position.
    static TweenHandle Move(GameObject* go, const Vec3& to, float duration = 1);
    static TweenHandle MoveX(GameObject* go, float to, float duration = 1);
    static TweenHandle MoveY(GameObject* go, float to, float duration = 1);
    static TweenHandle MoveZ(GameObject* go, float to, float duration = 1);
    /// Position relative to the parent.
    static TweenHandle LocalMove(GameObject* go, const Vec3& to, float duration = 1);
    static TweenHandle LocalMoveX(GameObject* go, float to, float duration = 1);
    static TweenHandle LocalMoveY(GameObject* go, float to, float duration = 1);
    static TweenHandle LocalMoveZ(GameObject* go, float to, float duration = 1);
    /// Along a smooth curve through `points` (at least two), in world space; the object starts at the
    /// first point. Speed along the curve is even (the easing shapes it).
    static TweenHandle MovePath(GameObject* go, std::vector<Vec3> points, float duration = 1);
    static TweenHandle LocalMovePath(GameObject* go, std::vector<Vec3> points, float duration = 1);
    /// Along the TweenPath component named `pathName` in the current scene (its points as they lie in
    /// the world now).
    static TweenHandle MovePath(GameObject* go, std::string_view pathName, float duration = 1);
    /// Shakes the local position around where it starts, and comes back there. `strength` is the
    /// largest offset per axis, `vibrato` the shakes per second, `randomness` how far (0 to 180
    /// degrees) each shake's direction may stray from straight back. Random from sky::Random, so a
    /// seeded run repeats.
    static TweenHandle Shake(GameObject* go, float duration = 1, const Vec3& strength = Vec3(1, 1, 0),
                             int vibrato = 10, float randomness = 90);

    // Rotation (Euler degrees; each axis turns the short way round unless Relative) -------------------
    static TweenHandle Rotate(GameObject* go, const Vec3& eulerDegrees, float duration = 1);
    static TweenHandle LocalRotate(GameObject* go, const Vec3& eulerDegrees, float duration = 1);

    // Scale (local) -----------------------------------------------------------------------------------
    static TweenHandle Scale(GameObject* go, const Vec3& to, float duration = 1);
    static TweenHandle Scale(GameObject* go, float to, float duration = 1) { return Scale(go, Vec3(to), duration); }
    /// Springs the scale towards scale + `punch` and back, `vibrato` swings in all, each swing back
    /// past the start scaled by `elasticity` (0 to 1); ends exactly where it started.
    static TweenHandle PunchScale(GameObject* go, const Vec3& punch, float duration = 1, int vibrato = 10,
                                  float elasticity = 1);

    // Colour of the object's first component implementing Colored (sprites, widgets, labels) ---------
    static TweenHandle Color(GameObject* go, const sky::Color& to, float duration = 1);
    static TweenHandle Alpha(GameObject* go, float to, float duration = 1);

    // Values handed to a function every frame (ends with `owner` when one is given) ------------------
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> fn,
                             GameObject* owner = nullptr);
    static TweenHandle Value(const Vec3& from, const Vec3& to, float duration, std::function<void(const Vec3&)> fn,
                             GameObject* owner = nullptr);
    static TweenHandle Value(const sky::Color& from, const sky::Color& to, float duration,
                             std::function<void(const sky::Color&)> fn, GameObject* owner = nullptr);

    // Sequences ---------------------------------------------------------------------------------------
    /// An empty sequence (ends with `owner` when one is given).
    static SequenceHandle Sequence(GameObject* owner = nullptr);

    // Finding and stopping ----------------------------------------------------------------------------
    /// Ends the tweens of `kind` on `go` (those inside sequences too); returns how many.
    static int Kill(GameObject* go, TweenKind kind = TweenKind::Any, bool complete = false);
    static bool IsTweening(GameObject* go, TweenKind kind = TweenKind::Any);
    /// Ends every tween of the current engine.
    static int KillAll(bool complete = false);
};

/// Registers the tween piece's components (TweenPath) with the component registry.
void RegisterTweenComponents();

} // namespace sky
