/*
 * Moves a fish through a cycle of routines that hand over to one another: swimRoutine ends by
 * starting jumpRoutine, that one ends by starting settleRoutine, and settling ends by starting
 * swimRoutine again, so one of them drives the body at a time. Beside that cycle, BecameVisible
 * starts jumpTimer, which only raises isJump; the swimming routine picks the flag up. After a wait
 * the routines look at their Ref again, because the fish may have been destroyed meanwhile.
 */
#include "game/props/sea/fishScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/generic/VisibleEvent.hpp"
#include "game/props/sea/seaTools.hpp"

#include <cmath>

void fishScript::Reflect(sky::FieldList<fishScript>& f) {
    f.Field("dySpeed", &fishScript::dySpeed)
        .Field("dyDistance", &fishScript::dyDistance)
        .Field("dxDistance", &fishScript::dxDistance)
        .Field("isJump", &fishScript::isJump)
        .Field("canJump", &fishScript::canJump)
        .Field("m_rigid", &fishScript::m_rigid)
        .Field("startPos", &fishScript::startPos)
        .Field("mSkele", &fishScript::mSkele)
        .Field("isin", &fishScript::isin)
        .Field("xD", &fishScript::xD)
        .Field("fishJumpList", &fishScript::fishJumpList);
}

void fishScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    if (!m_rigid) m_rigid = GetComponent<sky::Rigidbody2D>();
    if (!m_rigid)
        sky::Log::Warning("fishScript on \"" + Go().Path() + "\" has no Rigidbody2D: it stays where it is");
    // The start is read once. Wander targets and the bobbing height are measured from it, and its
    // y is the line below which a jump counts as landed.
    sky::Vec3 p = GetTransform().Position();
    startPos = sky::Vec2(p.x, p.y);
    xD = p.x;
    isin = true;
    sky::Ref<fishScript> self(this);
    if (auto* relay = VisibleEvent::Get(GetGameObject()))
        visibleId_ = relay->Event_BecameVisible.Add([self] {
            if (auto* s = self.Get()) s->BecameVisible();
        });
    sea::Host(this)->StartRoutine(swimRoutine(self, 0));
}

void fishScript::OnDestroy() {
    if (auto* relay = GetComponent<VisibleEvent>()) relay->Event_BecameVisible.Remove(visibleId_);
}

// isin is cleared at once and set again by jumpTimer 5 s after the jump flag, so coming into view
// several times in between starts a single timer.
void fishScript::BecameVisible() {
    if (!isin) return;
    isin = false;
    sea::Host(this)->StartRoutine(jumpTimer(sky::Ref<fishScript>(this)));
}

// With a start x of 10 and dxDistance 7.5 the target lies between 2.5 and 17.5. It is measured
// from the start, not from the present place, so the fish cannot drift off over time.
float fishScript::NewEndX() const { return startPos.x + sky::Random::Range(-dxDistance, dxDistance); }

sky::Routine fishScript::jumpTimer(sky::Ref<fishScript> self) {
    co_await sky::WaitSeconds{sky::Random::Range(0.0f, 2.0f)};
    if (!self) co_return;
    // The flag stays up until jumpRoutine lowers it.
    self->isJump = true;
    // It may be set jumping again only by coming back into view after this.
    co_await sky::WaitSeconds{5};
    if (!self) co_return;
    self->isin = true;
}

sky::Routine fishScript::swimRoutine(sky::Ref<fishScript> self, float wait) {
    if (auto* sk = self->mSkele.Get()) sk->SetAnimation(0, "you", true);
    co_await sky::WaitSeconds{wait};
    if (!self) co_return;
    float endX = self->NewEndX();
    while (true) {
        // The wait stands first so that the continue below, taken without a body, still gives way
        // once per step instead of looping for ever.
        co_await sky::WaitFixedStep{};
        fishScript* s = self.Get();
        if (!s) co_return;
        if (s->isJump && s->canJump) {
            if (auto* audio = App::MgrAudio()) audio->RandomPlay(s->fishJumpList, false);
            // This routine must end here: its MovePosition calls would fight the impulses of the
            // jump.
            sea::Host(s)->StartRoutine(jumpRoutine(self));
            co_return;
        }
        sky::Rigidbody2D* rb = s->m_rigid.Get();
        if (!rb) continue;
        const float dt = sky::Time::DeltaTime();
        sky::Vec2 here = rb->Position();
        if (auto* sk = s->mSkele.Get()) sk->SetFlipX(here.x <= endX);
        // xD is a point part of the way to endX. With dt 0.02 the fraction is 0.08, so a fish at 0
        // with endX 5 gets 0.4.
        s->xD = sea::Lerp(here.x, endX, dt * 4);
        // A triangle wave from 0 up to dyDistance and back.
        float dy = 0;
        // A height of zero would make the fmod below divide by zero and give NaN.
        if (s->dyDistance > 0) {
            // With dySpeed 1 and dyDistance 0.05 the period is 0.1: at time 0.07 t is 0.07 and dy
            // is 0.05 - 0.02 = 0.03.
            float t = std::fmod(static_cast<float>(sky::Time::GameTime()) * s->dySpeed, 2 * s->dyDistance);
            // fmod keeps the sign of its first argument, so a negative dySpeed needs this.
            if (t < 0) t += 2 * s->dyDistance;
            dy = s->dyDistance - std::fabs(t - s->dyDistance);
        }
        sky::Vec3 goal(s->xD, s->startPos.y + dy, 0);
        sky::Vec3 next = zuvTool::TargetMove(sky::Vec3(here.x, here.y, 0), goal, dt);
        rb->MovePosition(sky::Vec2(next.x, next.y));
        if (std::fabs(s->xD - endX) < 0.5f) {
            // isJump is not looked at during this pause, so a jump may start up to 2 s late.
            co_await sky::WaitSeconds{sky::Random::Range(1.0f, 2.0f)};
            if (!self) co_return;
            endX = self->NewEndX();
        }
    }
}

sky::Routine fishScript::jumpRoutine(sky::Ref<fishScript> self) {
    fishScript* s = self.Get();
    // Lowered at the start, or the next swimRoutine would jump again at once.
    s->isJump = false;
    sky::Rigidbody2D* rb = s->m_rigid.Get();
    if (!rb) co_return;
    rb->SetGravityScale(1);
    sky::SkeletonAnimation* sk = s->mSkele.Get();
    const bool mirrored = sk && sk->flipX;
    // The way its nose points: the picture faces left unless mirrored.
    sky::Vec3 right = s->GetTransform().Rotation() * sky::Vec3(1, 0, 0);
    sky::Vec2 d = mirrored ? sky::Vec2(right.x, right.y) : sky::Vec2(-right.x, -right.y);
    rb->AddForce(d * 2.0f, sky::ForceMode2D::Impulse);
    // Scaled by the mass, this adds an upward speed of 5 to any fish, while the push along the
    // nose above adds 2 divided by the mass.
    rb->AddForce(sky::Vec2(0, 5 * rb->Mass()), sky::ForceMode2D::Impulse);
    if (sk) sk->SetAnimation(0, "tiao", true);
    const float noseAngle = std::atan2(d.y, d.x) * 57.29578f;
    while (true) {
        s = self.Get();
        if (!s || !(rb = s->m_rigid.Get())) co_return;
        // The nose follows the flight.
        sky::Vec2 v = rb->Velocity();
        if (v.x != 0 || v.y != 0) {
            // The turn is measured from the nose's angle at take-off. A fish facing left has 180;
            // flying at (-2, 5), which is about 112 degrees, it turns to about -68.
            float turn = std::atan2(v.y, v.x) * 57.29578f - noseAngle;
            rb->SetRotation(sea::LerpAngle(rb->Rotation(), turn, 0.2f));
        }
        if (rb->Position().y < s->startPos.y) {
            rb->SetGravityScale(0);
            sea::Host(s)->StartRoutine(settleRoutine(self));
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

// Brakes the body and levels it after the dive. With dt 0.02 each step takes 6 % off the speed, so
// 5 falls below 0.3 after 46 steps. The cap of 1 keeps a long step from reversing the motion.
sky::Routine fishScript::settleRoutine(sky::Ref<fishScript> self) {
    while (true) {
        co_await sky::WaitFixedStep{};
        fishScript* s = self.Get();
        if (!s) co_return;
        sky::Rigidbody2D* rb = s->m_rigid.Get();
        if (!rb) co_return;
        const float dt = sky::Time::DeltaTime();
        sky::Vec2 v = rb->Velocity();
        v = v + (sky::Vec2(0, 0) - v) * std::min(dt * 3, 1.0f);
        rb->SetVelocity(v);
        rb->SetRotation(sea::LerpAngle(rb->Rotation(), 0, dt * 4));
        float angle = std::fabs(sea::DeltaAngle(0, rb->Rotation()));
        if (std::hypot(v.x, v.y) < 0.3f && angle < 0.3f) {
            rb->SetVelocity({0, 0});
            // The small remainder is cleared because swimRoutine moves the body but never sets its
            // rotation.
            rb->SetRotation(0);
            sea::Host(s)->StartRoutine(swimRoutine(self, sky::Random::Range(0.2f, 0.5f)));
            co_return;
        }
    }
}
