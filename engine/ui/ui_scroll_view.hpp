#pragma once
// A list that a finger drags, that glides on after a flick and springs back inside its bounds.
#include "engine/core/reflect.hpp"
#include "engine/ui/ui_space.hpp"

#include <vector>

namespace sky {

enum class UiScrollMovement { Horizontal, Vertical, Both };
SKY_ENUM(UiScrollMovement, {"Horizontal", 0}, {"Vertical", 1}, {"Both", 2})

/// Sits on the content object (the one that moves); the items are its children. The viewport is the
/// clip rectangle of the nearest clipping UIPanel above the content, or the whole screen without one.
/// The content's bounds are the rectangles of every widget and hit area below it, worked out anew
/// each frame, so items added at run time count at once.
///
/// At rest the content fills the viewport: a vertical list taller than the viewport may not leave a
/// gap above its top or below its bottom; a shorter one sits with its top at the viewport's top
/// (a horizontal one with its left at the left). Dragging past a bound moves the content by
/// `elasticity` of the finger's movement; once released it springs back, and a glide stops at a bound.
///
/// A finger that goes down inside the viewport on the content (or on nothing else) and moves further
/// than the gesture tolerance along the allowed direction is taken over by the scroll view: the
/// widget it pressed gets its release and no click. Runs on unscaled time (a paused game still scrolls).
/// Switched off, it neither takes fingers nor moves the content.
class UIScrollView : public Component {
public:
    UiScrollMovement movement = UiScrollMovement::Vertical;
    /// How fast a glide slows down: its speed falls by e^(-deceleration x seconds).
    float deceleration = 3;
    /// How fast content outside its bounds returns: this share of the way per second (at most all).
    float springStrength = 10;
    /// Share of the finger's movement applied while the content is dragged past a bound.
    float elasticity = 0.5f;
    /// A glide slower than this (parent units per second) stops.
    float stopSpeed = 10;

    /// Current glide velocity, parent units per second.
    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v * Mask(); }
    bool Dragging() const { return dragging_; }
    /// Whether the content is still moving by itself (gliding or springing back).
    bool Moving() const;

    /// The content's rectangle and the viewport, both in the content's parent's units.
    UiRect ContentBounds() const;
    UiRect Viewport() const;
    /// How far the content has to move to be within its bounds (zero when it is).
    Vec2 Overshoot() const;
    /// The same for given rectangles: the pure rule behind Overshoot.
    static Vec2 Correction(const UiRect& content, const UiRect& view, UiScrollMovement movement);
    /// Moves the content by `delta` parent units along the allowed directions.
    void MoveBy(Vec2 delta);
    /// Puts the content where it rests when its top (left) meets the viewport's; no glide.
    void ResetPosition();

    void Update() override;
    void OnDisable() override;

    // Called by the UI system ------------------------------------------------------------------
    /// Whether a finger movement of `uiDelta` (UI units) goes along a direction this view scrolls.
    float AlongMovement(Vec2 uiDelta) const;
    void BeginDrag(double time);
    void DragBy(Vec2 uiDelta, double time);
    void EndDrag(double time);

    static void Reflect(FieldList<UIScrollView>& f) {
        f.Field("movement", &UIScrollView::movement)
            .Field("deceleration", &UIScrollView::deceleration)
            .Field("springStrength", &UIScrollView::springStrength)
            .Field("elasticity", &UIScrollView::elasticity)
            .Field("stopSpeed", &UIScrollView::stopSpeed);
    }

private:
    Vec2 Mask() const;
    Mat4 ParentWorld() const;
    Vec2 LocalXY() const;
    struct Sample {
        double time;
        Vec2 position;
    };
    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    std::vector<Sample> samples_;
};

} // namespace sky
