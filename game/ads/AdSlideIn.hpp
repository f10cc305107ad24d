#pragma once
// A UI position tween that slides its object from an offset into the place where it was authored,
// when switched on. The ad button keeps one switched off and switches it on once its picture is
// there, so an empty button never moves.
#include "engine/core/engine.hpp"

class AdSlideIn : public sky::Component {
public:
    /// Where the object starts, relative to its authored place (UI units).
    sky::Vec2 from{0, -200};
    /// Seconds of unscaled time the slide takes.
    float duration = 0.5f;

    static void Reflect(sky::FieldList<AdSlideIn>& f) {
        f.Field("from", &AdSlideIn::from).Field("duration", &AdSlideIn::duration);
    }

    void Awake() override;
    void OnEnable() override;
    /// Whether the slide has reached its place.
    bool Arrived() const;

private:
    sky::Vec3 rest_{0, 0, 0};
};
