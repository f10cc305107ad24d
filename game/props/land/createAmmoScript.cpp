/*
 * Trades one cannon shot for another: the trigger hides the shot that flew in, and the routine
 * chews, launches a new one from `exitObject` and hands the cannon back. `isIn` is the gate
 * between them: it closes as the chewing starts and opens at the end, and shots that arrive in
 * between are ignored. The helicopter is looked up when a shot first needs it and then kept.
 */
#include "game/props/land/createAmmoScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "game/core/App.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/land/landTools.hpp"

void createAmmoScript::Reflect(sky::FieldList<createAmmoScript>& f) {
    f.Field("m_Skele", &createAmmoScript::m_Skele)
        .Field("exitObject", &createAmmoScript::exitObject)
        .Field("helicopterCom", &createAmmoScript::helicopterCom)
        .Field("isIn", &createAmmoScript::isIn);
}

void createAmmoScript::Start() {
    if (!m_Skele && Go().Parent()) m_Skele = Go().Parent()->GetComponent<sky::SkeletonAnimation>();
    if (!exitObject) sky::Log::Error("createAmmoScript on \"" + Go().Name() + "\" has no exitObject: it will not swallow shots");
}

void createAmmoScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !exitObject || !land::HasTag(other, "Ammo")) return;
    if (!helicopterCom) helicopterCom = land::FindHelicopter(GetEngine());
    if (!helicopterCom) return; // nobody to have fired it, nothing to spit back
    // The shot is only switched off here; the one that comes out later is a new instance.
    other->GetGameObject()->SetActive(false);
    StartRoutine(swallow());
}

sky::Routine createAmmoScript::swallow() {
    if (m_Skele) m_Skele->SetAnimation(0, "animation", false);
    // This also gives steering and turning back, so the helicopter can fly on during the chewing.
    land::ReleaseCannon(helicopterCom.Get());
    isIn = false;
    co_await sky::WaitSeconds{2.2f};
    App::MgrAudio()->Play("shoot");
    // Both are read again because either may have gone during the 2.2 s. If one has, nothing is
    // launched, but the steps after this block still make the creature ready again.
    helicopterMove* heli = helicopterCom.Get();
    sky::GameObject* exit = exitObject.Get();
    if (heli && exit) {
        auto& engine = GetEngine();
        // The conditional makes a temporary string in both cases, and the const reference keeps it
        // alive until the block ends.
        const std::string& templ = heli->helicopterAmmo.Empty() ? std::string("Cube") : heli->helicopterAmmo.name;
        const auto& t = exit->GetTransform();
        if (sky::GameObject* shot = engine.Instantiate(templ, t.Position(), t.Rotation())) {
            shot->GetTransform().SetLocalScale(shot->GetTransform().LocalScale() * 3.0f);
            if (auto* rb = shot->GetComponent<sky::Rigidbody2D>()) {
                // The shot takes its rotation from `exitObject`, so turning that object aims it:
                // at 90 degrees about z the impulse is (0, 20).
                const sky::Vec3 right = shot->GetTransform().Right();
                rb->AddForce(sky::Vec2(right.x, right.y) * 20.0f, sky::ForceMode2D::Impulse);
                rb->AddTorque(-1.5f, sky::ForceMode2D::Impulse);
            }
            for (auto* r : shot->GetComponentsInChildren<sky::Renderer>(true)) r->sortingOrder = 7;
            shot->SetTag("Ammo");
            shot->SetLayer(land::kShotLayer);
            heli->StartRoutine(helicopterMove::ammoStartDisAble(shot, 2));
            engine.Destroy(shot, 5);
        }
    }
    co_await sky::WaitSeconds{0.8f};
    if (m_Skele) m_Skele->ClearTracks();
    // Comes 2.2 + 0.8 = 3 s after the chewing began, whether or not a shot was launched.
    if (helicopterCom) helicopterCom->canShoot = true;
    isIn = true;
}
