#pragma once
// FingerHelper: the one place level code asks whether the child is touching the play area, and
// where. It sits on the object that carries the gesture recognizer and turns finger events into
// short pulses that both the frame update and the physics steps can read.
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/input/gesture_recognizer.hpp"

#include <cstdint>
#include <functional>
#include <map>

class FingerHelper : public sky::Component, public sky::GestureListener {
public:
    using TapAction = std::function<void()>;

    // Authored / written from outside -------------------------------------------------------------
    /// Gameplay input switch. While false the helper reports no finger at all and raises no pulses
    /// (the helicopter's take-off, the rescue states and hazards that throw the helicopter about
    /// switch it off for a while).
    bool FingerSwitch = true;

    // State -----------------------------------------------------------------------------------------
    /// A finger went down: true for the rest of the event's frame and the whole next frame.
    bool isDown = false;
    /// A finger went up: the same pulse for lifts.
    bool isUp = false;
    /// The detectors that feed this helper. Our recognizer is one component with a switch per kind,
    /// so all four name the recognizer on this object (found on the first frame).
    sky::Ref<sky::GestureRecognizer> tap, drag, fingerUp, fingerDown;
    /// Actions run on every tap, in ascending key order.
    std::map<std::int32_t, TapAction> tapActionDic;

    static void Reflect(sky::FieldList<FingerHelper>& f);

    // Queries ---------------------------------------------------------------------------------------
    /// A finger touches the screen, it is not over a UI widget and FingerSwitch is on.
    bool getFinger() const;
    /// Screen position of the first finger in pixels (origin bottom-left, y up, as the cameras'
    /// screen conversions take it) while getFinger() holds; (0, 0) otherwise.
    sky::Vec2 getFingerPosition() const;
    /// Where the finger is (as getFingerPosition) or, when none is on the play area, where the last
    /// one went down, was lifted or tapped: what a tap handler asks "what was under the finger".
    sky::Vec2 getLastFingerPosition() const;
    /// The world point under getLastFingerPosition(), as `cam` shows it at the screen depth `depth`
    /// (the camera's distance to the play plane, as WorldToScreenPoint gives it).
    sky::Vec3 getFingerWorldPosition(const sky::Camera& cam, float depth) const;
    bool getFingerDown() const { return isDown; }
    bool getFingerUp() const { return isUp; }

    // Tap list --------------------------------------------------------------------------------------
    /// Appends an action under the key "number of entries so far" and returns that key. After a
    /// removeAction that key may already be taken: the action is then refused with an error and -1
    /// is returned, rather than replacing someone else's action.
    std::int32_t setTapAction(TapAction act);
    /// Swaps the actions of two keys when both exist.
    void changeFirst(std::int32_t fristNum, std::int32_t secondNum);
    void removeAction(std::int32_t fristNum);
    std::map<std::int32_t, TapAction>& getDic() { return tapActionDic; }

    // Gesture calls ---------------------------------------------------------------------------------
    void OnFingerDown(const sky::Gesture& g) override;
    void OnFingerUp(const sky::Gesture& g) override;
    /// Runs every tap action, whatever FingerSwitch says.
    void OnTap(const sky::Gesture& g) override;
    // Hover, move and stationary reports are accepted and ignored.
    void OnFingerHover(const sky::Gesture&) {}
    void OnFingerMove(const sky::Gesture&) {}
    void OnFingerStationary(const sky::Gesture&) {}

    /// Finds the recognizer on this object; without one the helper subscribes to every gesture.
    void Start() override;

private:
    sky::Routine ClearDown();
    sky::Routine ClearUp();
    /// The first finger on the screen, if any (through the gesture recognizer's switch).
    bool FirstTouch(sky::Vec2& inputPixels) const;

private:
    /// The last gesture's position on the play area, y-up screen pixels.
    sky::Vec2 lastTouch_{0, 0};
    mutable std::uint64_t overUiFrame_ = ~std::uint64_t(0);
    mutable sky::Vec2 overUiAt_{0, 0};
    mutable bool overUi_ = false;
    void Remember(const sky::Gesture& g);
    sky::Vec2 ToScreen(sky::Vec2 inputPixels) const;
};
