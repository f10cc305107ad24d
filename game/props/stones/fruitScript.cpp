/*
 * Drops fruit in two ways: a trigger sheds a whole tree, and a touch frees a single fruit. The
 * tree reacts once and runs a routine that releases its fruit in turn, each with its own fade
 * timer. The single fruit goes between waiting to be seen and a watch that looks at the finger on
 * every physics step, with isIn as the gate that keeps a second watch from starting.
 */
#include "game/props/stones/fruitScript.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/stones/stonesTools.hpp"

#include <glm/geometric.hpp>

// ---- the tree -------------------------------------------------------------------------------------

void fruitNewScript::Reflect(sky::FieldList<fruitNewScript>& f) { f.Field("isIn", &fruitNewScript::isIn); }

void fruitNewScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !stones::IsPlayer(other)) return;
    isIn = false;
    StartRoutine(shed());
}

sky::Routine fruitNewScript::shed() {
    // The fruit are taken now: what is a child with a body when the helicopter arrives.
    std::vector<sky::Ref<sky::Rigidbody2D>> fruit;
    for (std::size_t i = 0; i < Go().ChildCount(); ++i)
        if (auto* body = Go().Child(i)->GetComponent<sky::Rigidbody2D>()) fruit.emplace_back(body);
    for (const auto& ref : fruit) {
        // The routine sleeps between fruit, so one may be destroyed before its turn; its ref then
        // gives null and it is skipped without a pause.
        sky::Rigidbody2D* body = ref.Get();
        if (!body) continue;
        if (auto* audio = App::MgrAudio()) audio->Play("fruit drop", false, 1, 1);
        sky::GameObject& go = body->Go();
        if (auto* c = go.GetComponent<sky::Collider2D>()) c->SetEnabled(true);
        body->SetBodyType(sky::RigidbodyType2D::Dynamic);
        go.SetLayer(stones::kDebrisLayer);
        for (std::size_t j = 0; j < go.ChildCount(); ++j) go.Child(j)->SetLayer(stones::kDebrisLayer);
        // The fade begins two seconds later, so it holds a Ref instead of the raw pointer and does
        // nothing if the fruit is gone by then.
        sky::Ref<sky::GameObject> held(&go);
        zuvTool::YieldMethod(this, kFadeDelay, [held] {
            sky::GameObject* g = held.Get();
            if (!g) return;
            sky::Tween::Alpha(g, 0, kFadeTime);
            for (std::size_t j = 0; j < g->ChildCount(); ++j) sky::Tween::Alpha(g->Child(j), 0, kFadeTime);
        });
        // Ten fruit have nine gaps between the first and the last, so they let go over 0.36 to 0.9
        // s.
        co_await sky::WaitSeconds{sky::Random::Range(kGapMin, kGapMax)};
    }
}

// ---- the tapped fruit -----------------------------------------------------------------------------

void fruitScript::Reflect(sky::FieldList<fruitScript>& f) {
    f.Field("helicopterCom", &fruitScript::helicopterCom).Field("mRigid", &fruitScript::mRigid).Field("isIn", &fruitScript::isIn);
}

void fruitScript::Start() {
    if (!mRigid) mRigid = GetComponent<sky::Rigidbody2D>();
    if (auto* b = mRigid.Get()) b->SetBodyType(sky::RigidbodyType2D::Static);
    else sky::Log::Warning("fruitScript on \"" + Go().Path() + "\" has no Rigidbody2D: it can never drop");
    isIn = true;
}

void fruitScript::OnBecameVisible() {
    if (!isIn || !mRigid) return;
    isIn = false;
    helicopterCom = stones::LevelHelicopter();
    StartRoutine(watch());
}

sky::Routine fruitScript::watch() {
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::Rigidbody2D* body = mRigid.Get();
        // Something else may have freed the body already; isIn stays false, so a fallen fruit is
        // not watched again.
        if (!body || body->BodyType() == sky::RigidbodyType2D::Dynamic) co_return;
        helicopterMove* heli = helicopterCom.Get();
        // The length includes z: 18 across and 24 up make exactly 30, which is still watched;
        // anything more re-arms the fruit.
        if (!heli || glm::length(heli->GetTransform().Position() - GetTransform().Position()) > kFarAway) {
            isIn = true;
            co_return;
        }
        ILevel* level = ILevel::Current();
        sky::Collider2D* under = level ? level->getInputObject(false) : nullptr;
        // Fruit names are unique in a level, so the name tells which fruit the finger is on.
        if (under && under->Go().Name() == Go().Name()) {
            body->SetBodyType(sky::RigidbodyType2D::Dynamic);
            co_return;
        }
    }
}
