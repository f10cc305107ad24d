#include "game/dinosaur/dragonRepair.hpp"

#include "engine/core/log.hpp"

void dragonRepair::Reflect(sky::FieldList<dragonRepair>& f) {
    f.Field("repair", &dragonRepair::repair)
        .Field("waterMonster", &dragonRepair::waterMonster)
        .Field("repairName", &dragonRepair::repairName);
}

void dragonRepair::Start() {
    if (waterMonster) skeleton = waterMonster->GetComponent<sky::SkeletonAnimation>();
    if (skeleton) waterMonsterTop = skeleton->FindBone(repairName);
    if (!waterMonsterTop.Valid()) {
        // One clear word, and the dinosaur simply stays where it was put.
        std::string why = !waterMonster ? "no waterMonster is set"
                          : !skeleton   ? "\"" + waterMonster->Name() + "\" has no SkeletonAnimation"
                                        : "the monster's skeleton has no bone \"" + repairName + "\"";
        sky::Log::Error("dragonRepair: \"" + Go().Name() + "\" cannot ride its monster: " + why);
        SetEnabled(false);
    }
}

void dragonRepair::Update() {
    if (!waterMonsterTop.Valid()) return;
    // Only while it rides: once a rescue has taken the dinosaur off the monster (it hops onto a
    // rope, into a box or a beam and is moved under the helicopter), the bone no longer places it.
    // The ladder's rescue switches this off; every other tool would otherwise find the dinosaur
    // pulled back to the bone's spot under the helicopter each frame and never get it aboard.
    if (!waterMonster || !Go().IsChildOf(waterMonster.Get())) return;
    sky::Vec2 bone = waterMonsterTop.SkeletonPosition();
    sky::Vec3 p = GetTransform().LocalPosition();
    switch (repair) {
    case repairType::X: p.x = bone.x; break;
    case repairType::Y: p.y = bone.y; break;
    case repairType::XY: p.x = bone.x; p.y = bone.y; break;
    }
    GetTransform().SetLocalPosition(p);
}
