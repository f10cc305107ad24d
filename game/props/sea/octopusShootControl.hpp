#pragma once
// octopusShootControl: an octopus the helicopter's cannon can hit. While it is on screen the cannon
// takes taps (a tap on it fires, since its object's tag contains "enemy"); a shell that hits it is
// bounced back onto the bounced-shell layer and the octopus cries. A second hit after the first
// half second of hurt makes it cry again; it is back to normal 8.5 s after the first hit.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class SkeletonAnimation;
}
class helicopterMove;

class octopusShootControl : public sky::Component, public sky::ContactListener {
public:
    /// The layer a shell goes to once it has hit (it should hit no target any more).
    static constexpr int kBouncedLayer = 15;

    bool playAudio = false;
    sky::Ref<sky::SkeletonAnimation> skeleton;
    sky::Ref<helicopterMove> helicopterCom;
    /// 0 out of view, 1 normal, 2 hurt, 3 hurt again.
    int state = 0;
    bool canIn = false;
    /// A hit may start the hurt sequence.
    bool isReset = false;
    /// Second hits count.
    bool jishu = false;
    std::vector<std::string> cryList{"octopus cry1", "octopus cry2", "octopus cry3"};

    static void Reflect(sky::FieldList<octopusShootControl>& f);

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const sky::Collision2D& collision) override;

    void BecameVisible();
    void BecameInvisible();

private:
    sky::Routine hurt();
    int visibleId_ = 0, invisibleId_ = 0;
};
