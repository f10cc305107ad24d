#pragma once
// PathMover: flies its object along a smooth curve through `points` (Tween::MovePath), over and over.
// At the end of each trip it plays `completionClip` through the object's AudioSource and sets off
// again from the first point; a path whose last point is its first flies round without a jump.
//
//     {"type": "PathMover", "points": [[-6, 2], [0, 4], [6, 2], [-6, 2]], "duration": 5,
//      "completionClip": "Audios/bird pip", "pathLine": {"ref": "BirdPath"}}
#include "engine/core/reflect.hpp"
#include "engine/tween/easing.hpp"
#include "engine/tween/tween.hpp"

#include <vector>

namespace sky {
class LineRenderer;
}

namespace sky::sandbox {

class PathMover : public Component {
public:
    /// World points the curve passes through, in order; at least two.
    std::vector<Vec3> points;
    /// Seconds per trip, above 0.
    float duration = 4;
    /// How the trip speeds up and slows down; linear keeps an even pace all the way round.
    Ease ease = Ease::Linear;
    /// Played at each trip's end through this object's AudioSource (which must exist); empty: silent.
    AssetPath completionClip;
    /// Turns the object's sprite to face where it is heading (the picture is drawn facing right).
    bool faceTravel = true;
    /// Optional line laid along the curve when the mover starts, so the route can be seen.
    Ref<LineRenderer> pathLine;

    static void Reflect(FieldList<PathMover>& f);

    /// Trips finished so far.
    int Completions() const { return completions_; }
    /// The tween of the trip under way (inactive between trips and while disabled).
    const TweenHandle& CurrentTrip() const { return trip_; }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Check();
    void SetOff();
    void Arrived();

    TweenHandle trip_;
    int completions_ = 0;
    bool started_ = false;
    bool valid_ = false;
    float lastX_ = 0;
};

} // namespace sky::sandbox
