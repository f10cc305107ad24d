#pragma once
// eyuControlScript: a crocodile lying in the water with open jaws beside a waiting dinosaur. It
// snaps and growls while the helicopter is near; once the dinosaur it guards is saved (the dinosaur
// sets isEnd, ICrocodile) it blinks, ducks and sinks away. Its first child is the water in front of
// it, which rises to hide it. The routines run on the level and hold the crocodile by a Ref.
#include "engine/core/engine.hpp"
#include "game/dinosaur/ICrocodile.hpp"

#include <string>
#include <vector>

namespace sky {
class SkeletonAnimation;
}

class eyuControlScript : public sky::Component, public ICrocodile {
public:
    /// Local heights of the water in front: while guarding, and while diving.
    static constexpr float kWaterGuard = 2.16f, kWaterDive = 3.4f;
    /// Local height it sinks to.
    static constexpr float kSunk = -5;
    /// It growls only at a helicopter closer than this.
    static constexpr float kGrowlDistance = 20;

    bool isIn = false;
    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// The water in front of it (its first child).
    sky::Ref<sky::GameObject> waterFront;
    std::vector<std::string> crocodileList{"crocodile1", "crocodile2", "crocodile3"};
    /// The dive has begun.
    bool isBreak = false;

    static void Reflect(sky::FieldList<eyuControlScript>& f);

    void Start() override;

    static sky::Routine jawsRoutine(sky::Ref<eyuControlScript> self);
    static sky::Routine growlRoutine(sky::Ref<eyuControlScript> self);
    static sky::Routine diveRoutine(sky::Ref<eyuControlScript> self);
};
