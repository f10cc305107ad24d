#pragma once
// destoryHouse: a house (or roof) that falls apart piece by piece. The pieces are the children of
// `destoryHouseAll` that carry a 2D body; the break turns them loose one after another, so the roof
// comes down in a trickle rather than all at once. An uncontrolled house breaks as soon as a camera
// sees it; a controlled one waits, while seen, for someone (a dinosaur leaving it, a sea stone, the
// shaking collapse) to set `controlDestory`. Either way it breaks at most once.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/draw.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"

#include <string>
#include <vector>

namespace sky {
class ParticleSystem;
class Rigidbody2D;
} // namespace sky

class destoryHouse : public sky::Component, public sky::VisibilityListener, public IRescueBreakable {
public:
    /// Seconds after the break before the dust effect stops making new particles; seconds before a
    /// fallen piece that is to go is destroyed; the bobbing's period.
    static constexpr float kDustFade = 2, kPieceLife = 5, kBobPeriod = 4;

    sky::Ref<sky::GameObject> destoryHouseAll;
    sky::Ref<sky::GameObject> DisableObject;
    sky::Ref<sky::GameObject> par;
    sky::Ref<sky::ParticleSystem> disPar;
    std::vector<std::string> notDestoryName;
    float waitTime = 0.1f;
    float destoryTimeW = 1;
    bool isControl = false;
    int changeSort = 8;
    bool isChangeLayer = false;
    int layerInt = 23;
    std::string playAudioName = "roof break";
    bool isPlayerAudios = true;
    bool isPingPong = true;
    bool isjingya = false;
    std::vector<sky::Ref<sky::GameObject>> destoryHouseList;
    bool isIn = false;
    bool isContinue = false;

    static void Reflect(sky::FieldList<destoryHouse>& f);

    void Start() override;
    void FixedUpdate() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    /// Whether the break has begun (or is waiting its delay).
    bool Broken() const { return started_; }

private:
    void beginBreak();
    static sky::Routine breakHouse(sky::Ref<destoryHouse> self);
    static sky::Routine pollControl(sky::Ref<destoryHouse> self);
    /// What happens to a piece once it has fallen: kept (and bobbing) or destroyed later.
    void settle(sky::GameObject* piece);

    bool started_ = false;
    bool polling_ = false;
    std::vector<sky::Ref<sky::Rigidbody2D>> bobbing_;
};
