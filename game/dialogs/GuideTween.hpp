#pragma once
// An authored tween on a guide's picture: scale, alpha or local position from one value to
// another, set up in the scene and played by the guide's code (PlayForward) when it is time.
// An object may carry several (the finger's touch mark has a scale tween and an alpha tween).
//
// The authored `style` decides whether it repeats: once, again and again from the start, or back
// and forth. ResetToBeginning stops it and puts the value back to `from`.
#include "engine/core/engine.hpp"
#include "engine/tween/tween.hpp"

enum class GuideTweenKind { Scale = 0, Alpha = 1, Position = 2 };
SKY_ENUM(GuideTweenKind, {"Scale", 0}, {"Alpha", 1}, {"Position", 2})

enum class GuideTweenStyle { Once = 0, Loop = 1, PingPong = 2 };
SKY_ENUM(GuideTweenStyle, {"Once", 0}, {"Loop", 1}, {"PingPong", 2})

class GuideTween : public sky::Component {
public:
    GuideTweenKind kind = GuideTweenKind::Scale;
    /// Start and end values: a scale (x, y, z), a local position, or an alpha in x.
    sky::Vec3 from{1, 1, 1};
    sky::Vec3 to{1, 1, 1};
    /// Seconds of one pass, and before the first.
    float duration = 1;
    float delay = 0;
    GuideTweenStyle style = GuideTweenStyle::Once;
    sky::Ease ease = sky::Ease::Linear;
    /// Counts real time (for guides over a paused game).
    bool unscaled = false;

    static void Reflect(sky::FieldList<GuideTween>& f);

    /// Starts from `from` towards `to` (a running pass starts over).
    void PlayForward();
    /// Stops and puts the value back to `from`.
    void ResetToBeginning();
    bool IsPlaying() const { return m_Tween.IsActive(); }

    /// The first tween of `kind` on `go`, or null.
    static GuideTween* Find(sky::GameObject* go, GuideTweenKind kind);

    void OnDisable() override { m_Tween.Kill(); }

private:
    void Apply(const sky::Vec3& value);
    sky::TweenHandle m_Tween;
};
