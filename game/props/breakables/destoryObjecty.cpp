/*
 * Start caches the children's bodies, the first sighting after that starts drop, and drop lets
 * those bodies go and hands the other hinges and objects to cleanUp. seen_ keeps this to one time.
 * Both routines hold only a Ref to the component and look it up again after each wait, so they end
 * quietly if it is gone.
 */
#include "game/props/breakables/destoryObjecty.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

void destoryObjecty::Reflect(sky::FieldList<destoryObjecty>& f) {
    f.Field("destoryHint", &destoryObjecty::destoryHint).Field("hinge1", &destoryObjecty::hinge1).Field("isIn", &destoryObjecty::isIn);
}

void destoryObjecty::Awake() { childRigid2D.assign(Go().ChildCount(), {}); }

void destoryObjecty::Start() {
    // Sized by child count so that index i matches child i; a child without a body leaves an empty
    // entry that drop skips.
    childRigid2D.assign(Go().ChildCount(), {});
    for (std::size_t i = 0; i < Go().ChildCount(); ++i)
        if (sky::GameObject* c = Go().Child(i)) childRigid2D[i] = c->GetComponent<sky::Rigidbody2D>();
    isIn = true;
}

void destoryObjecty::OnBecameVisible() {
    // A sighting while isIn is still false leaves seen_ false, so a later one can still count.
    if (seen_ || !isIn) return;
    seen_ = true;
    StartRoutine(drop(sky::Ref<destoryObjecty>(this)));
}

sky::Routine destoryObjecty::drop(sky::Ref<destoryObjecty> self) {
    co_await sky::WaitSeconds{kDelay};
    destoryObjecty* s = self.Get();
    if (!s) co_return;
    s->isIn = false;
    for (auto& ref : s->childRigid2D) {
        sky::Rigidbody2D* body = ref.Get();
        if (!body) continue;
        body->SetBodyType(sky::RigidbodyType2D::Dynamic);
        const float m = body->Mass();
        // Scaling by mass gives light and heavy pieces the same range of speed change, at most 1
        // either way.
        body->AddForce(sky::Vec2(sky::Random::Range(-1.0f, 1.0f), 0) * m, sky::ForceMode2D::Impulse);
        body->AddTorque(0.2f * m, sky::ForceMode2D::Impulse);
        for (auto* hinge : body->Go().GetComponents<sky::HingeJoint2D>()) hinge->SetEnabled(false);
        s->GetEngine().Destroy(body->GetGameObject(), kPieceLife);
        s->StartRoutine(cleanUp(self));
    }
}

sky::Routine destoryObjecty::cleanUp(sky::Ref<destoryObjecty> self) {
    co_await sky::WaitSeconds{kHingesAfter};
    destoryObjecty* s = self.Get();
    if (!s) co_return;
    for (auto& h : s->destoryHint)
        if (auto* hinge = h.Get()) hinge->SetEnabled(false);
    co_await sky::WaitSeconds{kHideAfter};
    if (!(s = self.Get())) co_return;
    for (auto& g : s->hinge1)
        if (auto* go = g.Get()) go->SetActive(false);
}
