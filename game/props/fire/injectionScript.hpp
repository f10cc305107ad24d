#pragma once
// injectionScript: a spray jet in the ground. Flying over it starts a spray 0.35 s later; if the
// helicopter is still over it then, it is thrown up and the child's control is off for 0.2 s.
// The jet is ready again 1.083 s after the helicopter leaves (the spray's length).
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class SkeletonAnimation;
}
class helicopterMove;

class injectionScript : public sky::Component, public sky::ContactListener {
public:
    /// Upward kick, and the drift above which none is added.
    static constexpr float kThrow = 22, kThrowCeiling = 36;
    /// Seconds from flying in to the spray, from the spray to the hand-back, from leaving to ready.
    static constexpr float kDelay = 0.35f, kHandBack = 0.2f, kReady = 1.083f;

    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// Ready to spray.
    bool isIn = false;
    /// The helicopter is over the jet.
    bool isStay = false;
    /// One of these plays with each spray.
    std::vector<std::string> penList{"mist hit1", "mist hit2", "mist hit3"};

    static void Reflect(sky::FieldList<injectionScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::Routine spray();
    sky::Routine rearm();
    sky::Ref<helicopterMove> heli_;
};
