/*
 * Keeps two balls knocking each other by handing the armed flag back and forth. Push stops the
 * chain, kicks the ball and arms it after a delay; when that ball then collides,
 * OnCollisionEnter2D starts the partner's push, disarms its own ball and spawns the effects. The
 * partner is armed in turn and does the same on its way back. Push and the switch-off timers run
 * on the routine host, so they hold refs rather than this.
 */
#include "game/props/thunder/impactBall.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/thunder/thunderTools.hpp"

void impactBall::Collect(sky::GameObject* all, std::vector<sky::Ref<sky::Rigidbody2D>>& out) {
    out.clear();
    if (!all) return;
    for (std::size_t i = 0; i < all->ChildCount(); ++i)
        if (auto* rb = all->Child(i)->GetComponent<sky::Rigidbody2D>()) out.emplace_back(rb);
}

void impactBall::StartPush() { thunder::Host(this)->StartRoutine(Push(sky::Ref<impactBall>(this))); }

sky::Routine impactBall::Push(sky::Ref<impactBall> ball) {
    if (impactBall* b = ball.Get()) {
        // The old swing is cleared first so that it neither adds to the kick nor eats into it.
        for (auto& rb : b->Chain())
            if (rb) rb->SetVelocity(sky::Vec2(0, 0));
        // Multiplying by mass makes the speed change independent of it: a left ball of mass 2 gets
        // -1 * 10 * 2 = -20, which is -10 units per second.
        if (sky::Rigidbody2D* own = b->OwnBody())
            own->AddForce(sky::Vec2(b->Side() * kPush * own->Mass(), 0), sky::ForceMode2D::Impulse);
    }
    // The delay keeps the contact that caused the push from counting as the pushed ball's own
    // knock.
    co_await sky::WaitSeconds{kArm};
    if (impactBall* b = ball.Get()) b->isCheck = true;
}

void impactBall::OnCollisionEnter2D(const sky::Collision2D& c) {
    if (!isCheck || !c.gameObject || !c.gameObject->CompareTag("thunderBall")) return;
    if (sky::GameObject* partner = beForceTarget.Get()) {
        sky::GameObject* arc = elecAnima ? elecAnima->GetGameObject() : nullptr;
        if (arc && zuvTool::IsPointInCamera(sky::Camera::Main(), arc->GetTransform().Position()))
            if (auto* audio = App::MgrAudio()) audio->MultPlay("lightning", 1, 1);
        if (auto* other = partner->GetComponent<impactBall>()) other->StartPush();
        // Stays off until the partner's knock pushes this ball again; with no partner set, this
        // block is skipped and the ball stays armed.
        isCheck = false;

        auto contacts = c.Contacts();
        // With no contact point reported, the effects are placed around the ball's own position.
        sky::Vec2 p2 = contacts.empty() ? sky::Vec2(GetTransform().Position()) : contacts[0].point;
        const sky::Vec3 p(p2.x, p2.y, GetTransform().Position().z);
        sky::GameObject* parent = EffectsParent();
        const sky::Quat turn = parent ? parent->GetTransform().Rotation() : sky::Quat(1, 0, 0, 0);
        auto& engine = GetEngine();
        if (!star.Empty())
            if (sky::GameObject* s = engine.Instantiate(star.name, p - sky::Vec3(0, 0.5f, 0), turn, parent)) {
                // The left ball's star flies off to the right, the right ball's to the left.
                if (auto* rb = s->GetComponent<sky::Rigidbody2D>())
                    rb->AddForce(sky::Vec2(-Side() * sky::Random::Range(0.2f, 2.0f), 0), sky::ForceMode2D::Impulse);
                sky::Tween::Color(s, sky::Color(1, 1, 1, 0), 1);
                engine.Destroy(s, 1.5f);
            }
        if (!Thunder.Empty())
            if (sky::GameObject* t = engine.Instantiate(Thunder.name, p - sky::Vec3(0, 2.5f, 0), turn, parent))
                engine.Destroy(t, 1.1f);
        if (arc) {
            arc->SetActive(true);
            elecAnima->SetAnimation(0, "lighting", false);
        }
    }
    if (!thunderEffectObject.empty()) {
        sky::Component* host = thunder::Host(this);
        for (auto& e : thunderEffectObject) {
            if (!e) continue;
            e->SetActive(true);
            sky::Ref<sky::GameObject> effect = e;
            zuvTool::YieldMethod(host, 1.5f, [effect] {
                if (effect) effect->SetActive(false);
            });
        }
    }
}
