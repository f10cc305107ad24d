#include "game/props/thunder/bigLightning.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/tween.hpp"
#include "game/props/thunder/thunderTools.hpp"

void bigLightning::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!thunder::Tagged(other, "Player")) return;
    helicopterMove* heli = thunder::HelicopterOf(other->GetGameObject());
    sky::Tween::Kill(GetGameObject());
    Burst();
    state = 0;
    Go().SetActive(false);
    if (heli && heli->LightParticleSystem) {
        // The helicopter's flash is a one-off burst of sparks: switched on the first time, and
        // restarted for every later bolt (switching on an object already on plays nothing).
        sky::GameObject* flash = heli->LightParticleSystem.Get();
        flash->SetActive(true);
        if (auto* ps = flash->GetComponent<sky::ParticleSystem>()) ps->Play();
    }
}

void bigLightning::Burst() {
    if (smallLightning.empty()) {
        sky::Log::Warning("bigLightning " + Go().Name() + ": no spark templates, no sparks");
        return;
    }
    const int choices = smallLightning.size() > 1 ? static_cast<int>(smallLightning.size()) - 1 : 1;
    auto& engine = GetEngine();
    const sky::Vec3 at = GetTransform().Position();
    const sky::Quat turn = GetTransform().Rotation();
    for (int i = 0; i < kSparks; ++i) {
        const sky::TemplateRef& t = smallLightning[sky::Random::Range(0, choices)];
        sky::Vec3 p = at + sky::Vec3(sky::Random::Range(-1.5f, 1.5f), sky::Random::Range(-4.5f, 4.5f), 0);
        sky::GameObject* spark = engine.Instantiate(t.name, p, turn);
        if (!spark) continue; // the engine has named what was wrong with the template
        // Grown from all but nothing rather than from nothing: the physics reads a body's turn from
        // its object's axes, and an object squashed to a point has none, so its lean would be lost.
        spark->GetTransform().SetLocalScale(sky::Vec3(kSparkSeed));
        const int k = sky::Random::Range(-6, 6);
        if (auto* rb = spark->GetComponent<sky::Rigidbody2D>())
            rb->AddForce(sky::Vec2(k * rb->Mass(), 0), sky::ForceMode2D::Impulse);
        // A spark leans the way it flies: right-flying ones up to 24 degrees, the rest (also those
        // that only fall) down to -25.
        const int angle = k > 0 ? sky::Random::Range(0, 25) : sky::Random::Range(-25, 0);
        sky::Vec3 e = spark->GetTransform().LocalEulerAngles();
        spark->GetTransform().SetLocalEulerAngles(sky::Vec3(e.x, e.y, static_cast<float>(angle)));
        engine.Destroy(spark, 5);
        sky::Tween::Scale(spark, sky::Vec3(1, 1, 1), 3);
    }
}
