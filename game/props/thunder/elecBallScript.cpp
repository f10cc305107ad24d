/*
 * Releases the listed balls one at a time after the first "HelicopterBody" contact, clearing the
 * flag first so further contacts start no second run.
 */
#include "game/props/thunder/elecBallScript.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/props/thunder/thunderTools.hpp"

void elecBallScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isin || !thunder::Tagged(other, "HelicopterBody")) return;
    isin = false;
    StartRoutine(release());
}

sky::Routine elecBallScript::release() {
    // A copy: a ball gone meanwhile (it hit the helicopter) is skipped, the rest still go.
    std::vector<sky::Ref<sky::Rigidbody2D>> balls = elecBall;
    for (auto& ref : balls) {
        if (sky::Rigidbody2D* rb = ref.Get()) {
            rb->SetBodyType(sky::RigidbodyType2D::Dynamic);
            rb->SetMass(sky::Random::Range(0.5f, 1.0f));
            rb->SetGravityScale(sky::Random::Range(0.6f, 0.8f));
            const float v = sky::Random::Range(-5.0f, -3.0f);
            // Scaling the impulse by mass cancels the mass: v = -4 with mass 0.5 gives an impulse
            // of -2 and still a speed change of -4.
            rb->AddForce(sky::Vec2(v * rb->Mass(), 0), sky::ForceMode2D::Impulse);
        }
        co_await sky::WaitSeconds{sky::Random::Range(0.4f, 0.6f)};
    }
}
