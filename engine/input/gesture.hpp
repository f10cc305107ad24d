#pragma once
// What the gesture recognizer tells components: one finger's press, lift, tap or drag.
#include "engine/core/math.hpp"

namespace sky {

enum class GestureKind { FingerDown, FingerUp, Tap, DragStart, Drag, DragEnd };

/// One recognised event of one finger. Positions are screen pixels, origin top-left, y down (as the
/// window reports them); times are unscaled seconds, so gestures work while the game is paused.
struct Gesture {
    GestureKind kind = GestureKind::FingerDown;
    int finger = 0;
    /// Where the finger is now.
    Vec2 position{0, 0};
    /// Where the finger went down.
    Vec2 startPosition{0, 0};
    /// Movement since this finger's previous event (for DragStart: since it went down). Pixels.
    Vec2 delta{0, 0};
    /// When the finger went down.
    double startTime = 0;
    /// Seconds since the finger went down (for a tap: how long the press lasted).
    float elapsed = 0;
    /// Fingers on the screen when the event happened, this one included (lifted ones excluded).
    int fingerCount = 0;
    /// The position is over a hit-testable UI widget (always false when no UI piece is installed).
    bool overUI = false;
};

/// Mixin for components that want gestures. A component receives them when its object carries an
/// enabled GestureRecognizer, or when it subscribed itself (InputSystem::Subscribe). Calls come in
/// the input phase of the frame, before physics; none of them needs to call the base.
class GestureListener {
public:
    virtual ~GestureListener() = default;
    virtual void OnFingerDown(const Gesture& g) {}
    /// Every lift, whether the press was a tap, a drag or neither.
    virtual void OnFingerUp(const Gesture& g) {}
    /// A short press that moved little (see GestureThresholds); comes right after OnFingerUp.
    virtual void OnTap(const Gesture& g) {}
    /// The finger moved beyond the tolerance; from now on this press is a drag and never a tap.
    virtual void OnDragStart(const Gesture& g) {}
    virtual void OnDrag(const Gesture& g) {}
    /// The dragging finger was lifted; comes right before OnFingerUp.
    virtual void OnDragEnd(const Gesture& g) {}
};

/// When a press is a tap and when it becomes a drag. Distances are fractions of the shorter screen
/// side, so a tap means the same on a phone and on a desktop window.
struct GestureThresholds {
    /// A press that lasts longer than this (unscaled seconds) is no tap, even without moving.
    /// Small children press slowly; half a second still reads as a tap for them.
    float tapMaxDuration = 0.5f;
    /// Straying further than this from the start point turns the press into a drag (and so never a
    /// tap). 0.03 is about 22 pixels on a 720-pixel-high screen, a fingertip's wobble.
    float moveTolerance = 0.03f;

    /// The tolerance in pixels for a screen of `screenSize` pixels.
    float TolerancePixels(Vec2 screenSize) const {
        float side = screenSize.x < screenSize.y ? screenSize.x : screenSize.y;
        return moveTolerance * side;
    }
};

} // namespace sky
