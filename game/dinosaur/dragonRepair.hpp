#pragma once
// dragonRepair: a dinosaur riding on a sea monster. Every frame it follows one bone of the
// monster's skeleton along x, y or both. The ladder rescue switches it off at the hop.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"

#include <string>

enum class repairType { X = 0, Y = 1, XY = 2 };
SKY_ENUM(repairType, {"X", 0}, {"Y", 1}, {"XY", 2})

class dragonRepair : public sky::Component {
public:
    repairType repair = repairType::X;
    /// The monster carrying the dinosaur.
    sky::Ref<sky::GameObject> waterMonster;
    /// The bone the dinosaur follows.
    std::string repairName;
    /// The monster's skeleton and its bone (first frame).
    sky::Ref<sky::SkeletonAnimation> skeleton;
    sky::BoneRef waterMonsterTop;

    static void Reflect(sky::FieldList<dragonRepair>& f);
    void Start() override;
    void Update() override;
};
