/*
 * Breaks a house into pieces once it has come into view. Becoming visible starts breakHouse
 * directly or, for a controlled house, pollControl, which waits for controlDestory while the house
 * stays visible. breakHouse swaps the intact house for its pieces and loosens them one by one from
 * destoryHouseList, handing each to settle, which keeps it or has it destroyed. isIn marks a break
 * still to come, and started_ limits it to one.
 */
#include "game/props/breakables/destoryHouse.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/props/breakables/breakTools.hpp"

#include <algorithm>

void destoryHouse::Reflect(sky::FieldList<destoryHouse>& f) {
    f.Field("destoryHouseAll", &destoryHouse::destoryHouseAll)
        .Field("DisableObject", &destoryHouse::DisableObject)
        .Field("par", &destoryHouse::par)
        .Field("disPar", &destoryHouse::disPar)
        .Field("notDestoryName", &destoryHouse::notDestoryName)
        .Field("waitTime", &destoryHouse::waitTime)
        .Field("destoryTimeW", &destoryHouse::destoryTimeW)
        .Field("isControl", &destoryHouse::isControl)
        .Field("controlDestory", &destoryHouse::controlDestory)
        .Field("changeSort", &destoryHouse::changeSort)
        .Field("isChangeLayer", &destoryHouse::isChangeLayer)
        .Field("layerInt", &destoryHouse::layerInt)
        .Field("playAudioName", &destoryHouse::playAudioName)
        .Field("isPlayerAudios", &destoryHouse::isPlayerAudios)
        .Field("isPingPong", &destoryHouse::isPingPong)
        .Field("isjingya", &destoryHouse::isjingya)
        .Field("destoryHouseList", &destoryHouse::destoryHouseList)
        .Field("isIn", &destoryHouse::isIn)
        .Field("isContinue", &destoryHouse::isContinue);
}

void destoryHouse::Start() {
    sky::GameObject* all = destoryHouseAll.Get();
    if (!all) {
        sky::Log::Warning("destoryHouse on " + Go().Name() + " has no destoryHouseAll: switched off");
        SetEnabled(false);
        return;
    }
    isIn = true;
    // A controlled house only breaks when told after it is placed, never from a stale flag.
    if (isControl) controlDestory = false;
    // A loaded list is thrown away and rebuilt from the children that have a 2D body. Child order
    // matters, as the last such child is the last to fall.
    destoryHouseList.clear();
    for (std::size_t i = 0; i < all->ChildCount(); ++i)
        if (sky::GameObject* c = all->Child(i); breakables::BodyOf(c)) destoryHouseList.emplace_back(c);
}

void destoryHouse::FixedUpdate() {
    if (bobbing_.empty()) return;
    // p runs 0 → 2 → 0 every kBobPeriod seconds, so the force swings between −g·m and +g·m around
    // nothing: the kept pieces rise and sink in place.
    const float p = breakables::PingPong(static_cast<float>(sky::Time::GameTime()), kBobPeriod / 2);
    // Handles of destroyed pieces go first, so the loop below can use each one without a test.
    std::erase_if(bobbing_, [](const sky::Ref<sky::Rigidbody2D>& r) { return !r; });
    // Scaling by mass gives all pieces the same acceleration. For a mass of 4, p 0.5 gives a force
    // of -2 and p 1.5 gives +2.
    for (auto& r : bobbing_) r->AddForce(sky::Vec2(0, (p - 1) * r->Mass()));
}

void destoryHouse::OnBecameVisible() {
    if (!isIn || !Enabled() || !destoryHouseAll) return;
    if (!isControl) {
        beginBreak();
        return;
    }
    isContinue = true;
    // If the house leaves and returns before the running poll has noticed, that poll simply
    // carries on; polling_ prevents a second one beside it.
    if (!polling_) StartRoutine(pollControl(sky::Ref<destoryHouse>(this)));
}

// This stops only the polling. A break that has begun goes on out of view.
void destoryHouse::OnBecameInvisible() { isContinue = false; }

void destoryHouse::beginBreak() {
    isIn = false;
    isContinue = false;
    if (started_) return;
    started_ = true;
    StartRoutine(breakHouse(sky::Ref<destoryHouse>(this)));
}

sky::Routine destoryHouse::pollControl(sky::Ref<destoryHouse> self) {
    if (auto* s = self.Get()) s->polling_ = true;
    while (true) {
        destoryHouse* s = self.Get();
        if (!s) co_return;
        if (!s->isContinue || !s->isIn) {
            s->polling_ = false;
            co_return;
        }
        if (s->controlDestory) {
            s->polling_ = false;
            s->beginBreak();
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine destoryHouse::breakHouse(sky::Ref<destoryHouse> self) {
    // The whole swap, sound and dust included, waits for destoryTimeW.
    co_await sky::WaitSeconds{self ? self->destoryTimeW : 0};
    destoryHouse* s = self.Get();
    if (!s) co_return;
    // No wait separates this from hiding the intact house, so the two change over in the same
    // step.
    if (auto* all = s->destoryHouseAll.Get()) all->SetActive(true);
    if (auto* intact = s->DisableObject.Get()) intact->SetActive(false);
    if (auto* dust = s->par.Get()) dust->SetActive(true);
    if (s->isPlayerAudios)
        if (auto* audio = App::MgrAudio()) audio->MultPlay(s->playAudioName, 1, 1);
    if (s->isjingya)
        if (ILevel* level = ILevel::Current())
            if (auto* heli = level->GetHelicopter().Get()) heli->jingyabiaoqing();
    if (s->disPar) {
        sky::Ref<sky::ParticleSystem> dust = s->disPar;
        // The callback holds its own handle to the dust, so it does not have to reach it through
        // the house when it runs.
        zuvTool::YieldMethod(s, kDustFade, [dust] {
            if (auto* ps = dust.Get()) ps->startLifetime = sky::Vec2(0, 0);
        });
    }
    while (true) {
        // Each piece costs one waitTime, the first included: five pieces at 0.2 seconds take about
        // one second. The house may be destroyed during the wait, so s is fetched again
        // afterwards.
        co_await sky::WaitSeconds{s->waitTime};
        if (!(s = self.Get())) co_return;
        // Pieces destroyed by something else meanwhile are no longer ours to drop.
        std::erase_if(s->destoryHouseList, [](const sky::Ref<sky::GameObject>& g) { return !g; });
        if (s->destoryHouseList.empty()) co_return;
        // With 4 pieces, Range(0, 3) picks index 0, 1 or 2 and leaves 3 for later. A single piece
        // is handled apart because that range would have nothing to choose from.
        const int n = static_cast<int>(s->destoryHouseList.size());
        // The list's last piece (the one everything else rests on) always falls last.
        const int index = n == 1 ? 0 : sky::Random::Range(0, n - 1);
        sky::GameObject* piece = s->destoryHouseList[index].Get();
        // Erasing in place keeps the order of the rest. Swapping with the last entry would be
        // quicker but would lose the piece that must fall last.
        s->destoryHouseList.erase(s->destoryHouseList.begin() + index);
        if (sky::Rigidbody2D* body = breakables::BodyOf(piece)) {
            // This comes before the impulses because a body that is not dynamic does not respond
            // to them.
            body->SetBodyType(sky::RigidbodyType2D::Dynamic);
            const float m = body->Mass();
            // Multiplying by the mass makes the change in speed the same for light and heavy
            // pieces: up to 2 sideways and up to 1 upwards. The torque below is not scaled, so
            // light pieces spin more.
            body->AddForce(sky::Vec2(sky::Random::Range(-2.0f, 2.0f), sky::Random::Range(0.0f, 1.0f)) * m,
                           sky::ForceMode2D::Impulse);
            body->AddTorque(sky::Random::Range(0.0f, 2.0f), sky::ForceMode2D::Impulse);
        }
        if (s->isChangeLayer) piece->SetLayer(s->layerInt);
        s->settle(piece);
        if (s->destoryHouseList.empty()) co_return;
    }
}

// An empty notDestoryName keeps every piece, sets its sort order and may let it bob. Otherwise the
// list names the pieces to destroy after kPieceLife, and pieces not named are left as they are.
void destoryHouse::settle(sky::GameObject* piece) {
    if (notDestoryName.empty()) {
        if (auto* r = piece->GetComponent<sky::Renderer>()) r->sortingOrder = changeSort;
        if (isPingPong)
            if (sky::Rigidbody2D* body = breakables::BodyOf(piece)) bobbing_.emplace_back(body);
        return;
    }
    // "ALL" counts only as the first entry; further down it is compared like an ordinary piece
    // name.
    const bool all = notDestoryName.front() == "ALL";
    if (all || std::find(notDestoryName.begin(), notDestoryName.end(), piece->Name()) != notDestoryName.end())
        GetEngine().Destroy(piece, kPieceLife);
}
