/*
 * Supplies the left side's bodies to the shared knock logic and gives the first push, which sets
 * the pair going.
 */
#include "game/props/thunder/impactLeft.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/rigidbody2d.hpp"

void impactLeft::Reflect(sky::FieldList<impactLeft>& f) {
    f.Field("rigidLeft", &impactLeft::rigidLeft)
        .Field("beForceTarget", &impactLeft::beForceTarget)
        .Field("star", &impactLeft::star)
        .Field("Thunder", &impactLeft::Thunder)
        .Field("LeftParent", &impactLeft::LeftParent)
        .Field("thunderEffectObject", &impactLeft::thunderEffectObject)
        .Field("leftAll", &impactLeft::leftAll)
        .Field("elecAnima", &impactLeft::elecAnima)
        .Field("isCheck", &impactLeft::isCheck);
}

void impactLeft::Start() {
    Collect(leftAll.Get(), leftList);
    rigidLeft = GetComponent<sky::Rigidbody2D>();
    // Must come last: the push reads the chain and the ball's body, both filled in just above.
    StartPush();
}
