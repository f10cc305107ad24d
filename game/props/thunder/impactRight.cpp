#include "game/props/thunder/impactRight.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/rigidbody2d.hpp"

void impactRight::Reflect(sky::FieldList<impactRight>& f) {
    f.Field("rigidRight", &impactRight::rigidRight)
        .Field("beForceTarget", &impactRight::beForceTarget)
        .Field("star", &impactRight::star)
        .Field("Thunder", &impactRight::Thunder)
        .Field("RightParent", &impactRight::RightParent)
        .Field("thunderEffectObject", &impactRight::thunderEffectObject)
        .Field("rightAll", &impactRight::rightAll)
        .Field("elecAnima", &impactRight::elecAnima)
        .Field("isCheck", &impactRight::isCheck);
}

void impactRight::Start() {
    Collect(rightAll.Get(), rightList);
    rigidRight = GetComponent<sky::Rigidbody2D>();
    // Only the left ball is pushed at the start; this one is pushed by the first knock.
}
