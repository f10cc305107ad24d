#pragma once
// Inside the tween piece: the state of one tween and the drivers that read and write each kind of
// value. Game code uses tween.hpp; this header is for the piece's own files and its tests.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"
#include "engine/tween/spline_path.hpp"
#include "engine/tween/tween.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sky {
class TweenSystem;
}

namespace sky::detail {

/// Settings that only some kinds of tween understand.
enum class TweenOption { From, Relative, OrientToPath, SpeedBased, Ease, Loops };

/// One tween's settings and progress. Time is counted in seconds since the tween joined the system
/// (its delay included); Render places the tween at such a time.
struct TweenState {
    virtual ~TweenState() = default;

    // What it is ----------------------------------------------------------------------------------
    const char* what = "tween";     // the starter's name, for messages ("Move", "Alpha" ...)
    TweenKind kind = TweenKind::Value;
    Ref<GameObject> target;         // the object it drives or belongs to
    bool bound = false;             // it has an object, and ends with it

    // Settings --------------------------------------------------------------------------------------
    float duration = 1;             // seconds of one loop (after Begin, for speed-based tweens too)
    float speed = 0;                // units per second, for speed-based tweens
    float delay = 0;
    Ease ease = kDefaultEase;
    int loops = 1;                  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false, speedBased = false, from = false, relative = false, orient = false;
    std::function<void()> onStart, onLoop, onComplete;

    // Progress ------------------------------------------------------------------------------------
    double elapsed = 0;             // for tweens run by the system (children follow their sequence)
    int loopsDone = 0;
    bool begun = false;             // start values read
    bool finished = false;          // reached its end (a sequence child can be rewound after)
    bool ended = false;             // over for good: handles read inactive
    bool paused = false;
    bool joined = false;            // has run on its own in the system
    SequenceState* parent = nullptr;
    TweenSystem* system = nullptr;  // the system that owns it (directly or through its sequence)

    /// Reads the start values (the object's position, colour ...).
    virtual void Begin() {}
    /// Writes the value at eased progress `e` (0 = start, 1 = end; may overshoot).
    virtual void Apply(float e) = 0;
    /// How far the value travels, for speed-based tweens.
    virtual float Distance() const { return 0; }
    /// What it writes to still exists (always true for a tween without an object).
    virtual bool Exists() const { return !bound || target.Get() != nullptr; }
    /// It exists and its object is active.
    bool Alive() const;
    virtual bool Accepts(TweenOption o) const;
    /// A new loop begins (index from 1); `forward` unless it is a backward ping-pong loop.
    virtual void StartLoop(int index, bool forward) {}
    /// Back to the start of loop 0 (a sequence starting over).
    virtual void Rewind();
    /// Over for good, silently.
    virtual void End() { ended = true; }
    /// Delay plus every loop; a very large number for a tween that loops forever.
    virtual double Total();

    bool Forever() const { return loops < 0 && duration > 0; }
    bool Forward(long loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
    /// Writes the value at `fraction` of loop number `loop` (odd ping-pong loops run backwards).
    void ApplyAt(long loop, double fraction);
    /// Places the tween at `t` seconds of its own time. Start, loop and completion calls run only
    /// when `calls` is true. True when it reached its end.
    bool Render(double t, bool calls);
    /// Jumps to the end value and runs the completion call (Kill(true)).
    void Complete();
    /// Runs a user call; an exception is logged and ends the tween. False if the tween has ended, or
    /// the call destroyed what it writes to (it then ends silently).
    bool Call(const std::function<void()>& fn, const char* which);
    /// "Move on \"Level/Boat\"", for messages.
    std::string Describe() const;
};

/// Which Vec3 of a transform a tween drives.
enum class TransformValue { Position, LocalPosition, Scale, Rotation, LocalRotation };

struct TransformTween final : TweenState {
    TransformValue value = TransformValue::Position;
    unsigned mask = 7;   // bit 0 x, bit 1 y, bit 2 z: the axes written
    Vec3 given{0};       // as the caller gave it (target, offset or start)
    Vec3 start{0}, end{0};

    Vec3 Read() const;
    void Write(const Vec3& v);
    void Begin() override;
    void Apply(float e) override;
    float Distance() const override;
    bool Accepts(TweenOption o) const override;
};

struct PathTween final : TweenState {
    SplinePath path;
    bool local = false;
    void Begin() override;
    void Apply(float e) override;
    float Distance() const override { return path.Length(); }
    bool Accepts(TweenOption o) const override;
};

struct ColorTween final : TweenState {
    Ref<Component> component; // the Colored component, so a destroyed sprite ends the tween
    Colored* colored = nullptr;
    bool alphaOnly = false;
    Color given, start, end;
    void Begin() override;
    void Apply(float e) override;
    float Distance() const override;
    bool Exists() const override { return TweenState::Exists() && component.Get() != nullptr; }
    bool Accepts(TweenOption o) const override;
};

struct ShakeTween final : TweenState {
    Vec3 strength{1, 1, 0};
    int vibrato = 10;
    float randomness = 90;
    Vec3 start{0};
    std::vector<Vec3> offsets; // the turning points, first and last zero
    void Begin() override;
    void Apply(float e) override;
    bool Accepts(TweenOption o) const override;
};

struct PunchTween final : TweenState {
    Vec3 punch{0};
    int vibrato = 10;
    float elasticity = 1;
    Vec3 start{1};
    void Begin() override;
    void Apply(float e) override;
    bool Accepts(TweenOption o) const override;
};

/// Runs a value tween's function (every frame, so not through Call's copy); false if it threw.
bool GuardedValueCall(TweenState& s, const std::function<void()>& fn);

inline float Mix(float a, float b, float e) { return a + (b - a) * e; }
inline Vec3 Mix(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
inline Color Mix(const Color& a, const Color& b, float e) {
    return Color{Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}
inline float Span(float a, float b) { return b > a ? b - a : a - b; }
inline float Span(const Vec3& a, const Vec3& b) { return glm::length(b - a); }
inline float Span(const Color& a, const Color& b) { return glm::length(Vec4(b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a)); }

template <class T> struct ValueTween final : TweenState {
    T a{}, b{};
    std::function<void(const T&)> fn;
    void Apply(float e) override {
        if (!GuardedValueCall(*this, [&] { fn(Mix(a, b, e)); })) return;
    }
    float Distance() const override { return Span(a, b); }
    bool Accepts(TweenOption o) const override {
        return o != TweenOption::From && o != TweenOption::Relative && o != TweenOption::OrientToPath;
    }
};

/// A timeline of child tweens and calls. Children are owned here and played at their place in time.
class SequenceState final : public TweenState {
public:
    enum class Place { Append, Insert, Interval, AppendCall, InsertCall };
    struct Item {
        Place place = Place::Append;
        double at = 0;   // start in seconds from the sequence's start (set by Layout for appends)
        double span = 0; // intervals
        std::shared_ptr<TweenState> tween;
        std::function<void()> call;
        bool fired = false;
    };

    SequenceState() {
        kind = TweenKind::Sequence;
        ease = Ease::Linear;
    }
    /// Places every item and sets the duration; fixed once the sequence has begun.
    void Layout();
    void Begin() override;
    void Apply(float e) override;
    void StartLoop(int index, bool forward) override;
    void Rewind() override;
    void End() override;
    double Total() override;
    bool Accepts(TweenOption o) const override { return o == TweenOption::Loops; }

    std::vector<Item> items; // in the order they were added
    std::vector<Item*> order; // by time (made by Layout)

private:
    double lastTime_ = -1;
};

/// Calls `fn` for `s` and, inside a sequence, for each of its children (depth first).
template <class F> void VisitTween(const std::shared_ptr<TweenState>& s, F& fn) {
    fn(s);
    if (s->kind == TweenKind::Sequence)
        for (auto& item : static_cast<SequenceState&>(*s).items)
            if (item.tween) VisitTween(item.tween, fn);
}

} // namespace sky::detail
