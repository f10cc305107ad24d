#pragma once
// thunderCloud: a storm cloud. The first time the helicopter flies into it, it strikes: it bumps
// ("zhuangji"), shocks the helicopter and knocks it 35 back the way it came, flashes ("shandian")
// and settles ("daiji"). The next time it is touched after settling it disperses ("xiaosan") with a
// sigh, the pilot looks cross, and 1.5 s later the cloud is gone. Touches while it strikes or
// disperses are ignored.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include "engine/animation/skeleton_animation.hpp"

class helicopterMove;

class thunderCloud : public sky::Component, public sky::ContactListener {
public:
    /// Knock-back of a strike, units per second added to the helicopter's drift (sideways).
    static constexpr float kKnock = 35;

    /// The cloud's skeleton; its own when unset.
    sky::Ref<sky::SkeletonAnimation> SkAnimation;
    /// Touches handled: 0 ready to strike, 1 ready to disperse.
    int impactCount = 0;
    /// Ready for a touch (false while a sequence plays).
    bool isin = true;

    static void Reflect(sky::FieldList<thunderCloud>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine strike(sky::Ref<helicopterMove> heli);
    sky::Routine disperse(sky::Ref<helicopterMove> heli);
    void Play(const char* name);
};
