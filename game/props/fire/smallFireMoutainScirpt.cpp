/*
 * Plays a volcano's puff when the player touches its trigger. Start puts the skeleton in its
 * looping "normal" animation and opens the `isIn` gate; the trigger starts a coroutine that shuts
 * the gate, erupts, settles and opens it again.
 */
#include "game/props/fire/smallFireMoutainScirpt.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/render/draw.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/fire/fireTools.hpp"

void smallFireMoutainScirpt::Reflect(sky::FieldList<smallFireMoutainScirpt>& f) {
    f.Field("fireMoutainName", &smallFireMoutainScirpt::fireMoutainName)
        .Field("lizi", &smallFireMoutainScirpt::lizi)
        .Field("mSkele", &smallFireMoutainScirpt::mSkele)
        .Field("isIn", &smallFireMoutainScirpt::isIn)
        .Field("sp", &smallFireMoutainScirpt::sp);
}

void smallFireMoutainScirpt::Start() {
    if (!sp) sp = GetComponent<sky::Renderer>();
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    if (auto* sk = mSkele.Get()) sk->SetAnimation(0, "normal", true);
    // Overrides whatever value the data gave `isIn`, so a volcano starts out ready.
    isIn = true;
    if (auto* p = lizi.Get()) p->SetActive(false);
}

void smallFireMoutainScirpt::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !isIn) return;
    sky::SkeletonAnimation* sk = mSkele.Get();
    sky::Renderer* r = sp.Get();
    // An invisible volcano or one without a skeleton or renderer ignores the contact, and the gate
    // stays open for the next one.
    if (!sk || sk->CurrentAnimationName(0) != "normal" || !r || !r->isVisible()) return;
    fire::Host(this)->StartRoutine(puff(sky::Ref<smallFireMoutainScirpt>(this)));
}

sky::Routine smallFireMoutainScirpt::puff(sky::Ref<smallFireMoutainScirpt> self) {
    smallFireMoutainScirpt* s = self.Get();
    if (!s) co_return;
    if (auto* audio = App::MgrAudio()) audio->Play("eruption", false, 1, 1);
    if (auto* p = s->lizi.Get()) p->SetActive(true);
    // The gate is needed besides the animation check: "normal" is back after 2 s, but the next
    // puff has to wait the full 4 s.
    s->isIn = false;
    if (auto* sk = s->mSkele.Get()) sk->SetAnimation(0, s->fireMoutainName, false);
    co_await sky::WaitSeconds{kPuff};
    if (!(s = self.Get())) co_return;
    if (auto* sk = s->mSkele.Get()) sk->SetAnimation(0, "normal", true);
    co_await sky::WaitSeconds{kSettle};
    if (!(s = self.Get())) co_return;
    if (auto* p = s->lizi.Get()) p->SetActive(false);
    s->isIn = true;
}
