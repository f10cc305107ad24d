#pragma once
// selectHelicopter: the helicopter select. The row of helicopters slides in from the right, the
// child drags it sideways (it glides on for a second after the finger lifts and springs back from
// beyond its ends), a few helicopters hop now and then, and a tap on one shakes it, makes it hop,
// stores its name as the session's chosen helicopter and goes on to the island select.
//
// Scene: `tableAll` -> one slot per helicopter -> the helicopter as the slot's first child, named
// after its template, tagged "Player", with a collider (for taps) and a Rigidbody2D (for hops) over
// a floor. A GestureRecognizer on this object delivers finger down, up and taps. UI widgets that
// should swallow fingers (the home button) are tagged "UI".
#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"

#include <vector>

namespace sky {
class Rigidbody2D;
class Camera;
} // namespace sky

class selectHelicopter : public sky::Component, public sky::GestureListener {
public:
    /// End (left) and start (right) of the slide-in; only their x is used.
    sky::Vec3 leftPosition{0, 0, 0};
    sky::Vec3 rightPosition{0, 0, 0};
    /// The row that moves.
    sky::Ref<sky::GameObject> moveObject;
    /// Largest and smallest world x of the row while it is dragged.
    float leftLimit = -6.6f;
    float rightLimit = -36.9f;
    /// Parent of the helicopter slots.
    sky::Ref<sky::GameObject> tableAll;
    /// The drag offset now (finger now - finger at the press, world units).
    sky::Vec3 direction{0, 0, 0};
    /// The finger's world position at the press, and the row's.
    sky::Vec3 mouseStartPos{0, 0, 0};
    sky::Vec3 endposition{0, 0, 0};
    /// The finger, worked out every frame: the row's screen point, the finger on the screen at the
    /// row's depth, and that point in the world.
    sky::Vec3 screenPosition{0, 0, 0}, mousePositionOnScreen{0, 0, 0}, mousePositionInWorld{0, 0, 0};
    /// The row follows the finger.
    bool isPressed = false;
    /// A helicopter has been tapped: the screen no longer reacts.
    bool isPressHelictoper = false;
    /// The slide-in is running: the screen does not react.
    bool isShow = false;
    /// Per slot, the body of its helicopter.
    std::vector<sky::Ref<sky::Rigidbody2D>> helicopterList;
    /// Largest and smallest local x of the row once released; beyond them it springs back.
    float leftReturn = 1;
    float rightReturn = -20.3f;
    /// The helicopter that hopped last.
    sky::Ref<sky::Rigidbody2D> rigidCache;
    /// A press is under way and its release has not been handled yet.
    bool isIn = true;

    static constexpr const char* kNextScene = "selectmap";

    static void Reflect(sky::FieldList<selectHelicopter>& f);

    void Start() override;
    void Update() override;
    void OnFingerDown(const sky::Gesture& g) override;
    void OnFingerUp(const sky::Gesture& g) override;
    void OnTap(const sky::Gesture& g) override;
    /// The tap path once a helicopter has been found under the finger.
    void OnTapRecognizerTouch(sky::GameObject* tapped);

    /// The release timer and the two spring-backs, kept so that a new press can stop them.
    sky::RoutineHandle m_ie, m_trun, m_trun2;

private:
    sky::Routine showHelicopter();
    sky::Routine helicopterJumpRandom();
    sky::Routine deplaySd();
    sky::Routine checkSd();
    sky::Routine returnObject(float x);
    sky::Routine jumpNext(sky::Ref<sky::GameObject> tapped);
    /// Works the finger's world position out at the row's depth (keeps the last one when no
    /// finger is down).
    void FingerWorld();
    sky::Camera* Cam() const;
    /// Whether the finger at `pixels` is over a UI widget tagged "UI".
    static bool OverUiTaggedUI(sky::Vec2 pixels);
    /// The boundary check of the last release; a new press stops it with the others, or it would
    /// go on checking (and spring the row back) in the middle of the next drag.
    sky::RoutineHandle check_;
};
