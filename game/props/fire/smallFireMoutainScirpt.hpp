#pragma once
// smallFireMoutainScirpt: a small volcano that puffs once when the helicopter flies past while the
// volcano is on screen: the eruption animation and particles for 2 s, then 2 s of quiet before it
// can puff again. The puff runs on the level, so it finishes even if the volcano goes away.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>

namespace sky {
class Renderer;
class SkeletonAnimation;
} // namespace sky

class smallFireMoutainScirpt : public sky::Component, public sky::ContactListener {
public:
    /// Seconds of the eruption animation, then of quiet with the particles still showing.
    static constexpr float kPuff = 2, kSettle = 2;

    /// The eruption animation of this volcano's skeleton.
    std::string fireMoutainName;
    /// The puff's particles.
    sky::Ref<sky::GameObject> lizi;
    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// Ready to puff.
    bool isIn = false;
    /// What draws the volcano: it only puffs while seen.
    sky::Ref<sky::Renderer> sp;

    static void Reflect(sky::FieldList<smallFireMoutainScirpt>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    static sky::Routine puff(sky::Ref<smallFireMoutainScirpt> self);
};
