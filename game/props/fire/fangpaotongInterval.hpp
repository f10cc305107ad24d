#pragma once
// fangpaotongInterval: the cannon tower's zone. While the helicopter is inside, its cannon (and
// the cannon's mount, when the cannon is not a picture of its own) turns towards the aim point;
// once it leaves, both swing back to rest. Only helicopters with a turning cannon (`cannonturn`)
// are turned; the target (`fs`) decides whether they may shoot.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

class fangpaotongScript;
class helicopterMove;

class fangpaotongInterval : public sky::Component, public sky::ContactListener {
public:
    /// Turning speed towards the aim point and back to rest (interpolation factor per second).
    static constexpr float kTurn = 1.5f, kRestore = 2;
    /// Degrees from rest at which the swing back ends.
    static constexpr float kRestAngle = 0.1f;

    /// The aim point the cannon turns to.
    sky::Ref<sky::GameObject> enterObject;
    /// The tower's target.
    sky::Ref<fangpaotongScript> fs;
    sky::Ref<helicopterMove> helicopterCom;
    /// The helicopter is inside the zone.
    bool isStay = false;
    /// Ready for the helicopter to come in.
    bool isIn = false;

    static void Reflect(sky::FieldList<fangpaotongInterval>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::Routine turnTo(sky::Ref<sky::GameObject> part);
    sky::Routine restore(sky::Ref<sky::GameObject> part);
    /// The cannon's first transform, and its mount when it should turn too (else null).
    sky::GameObject* cannon(sky::GameObject** mount) const;
};
