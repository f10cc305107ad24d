#pragma once
// impactLeft: the left one of the two swinging electric balls (see impactBall.hpp). It is pushed
// to the left when the level starts, to swing back into its partner.
#include "game/props/thunder/impactBall.hpp"

class impactLeft : public impactBall {
public:
    /// The ball's own rigid body (taken on the first frame).
    sky::Ref<sky::Rigidbody2D> rigidLeft;
    /// Object under which the star and the bolt of a knock are placed.
    sky::Ref<sky::GameObject> LeftParent;
    /// The transform whose direct children carry the bodies of this side's chain.
    sky::Ref<sky::GameObject> leftAll;
    /// Those bodies (collected on the first frame).
    std::vector<sky::Ref<sky::Rigidbody2D>> leftList;

    static void Reflect(sky::FieldList<impactLeft>& f);

    void Start() override;

protected:
    float Side() const override { return -1; }
    sky::Rigidbody2D* OwnBody() override { return rigidLeft.Get(); }
    std::vector<sky::Ref<sky::Rigidbody2D>>& Chain() override { return leftList; }
    sky::GameObject* EffectsParent() override { return LeftParent.Get(); }
};
