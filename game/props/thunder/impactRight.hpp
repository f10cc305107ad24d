#pragma once
// impactRight: the right one of the two swinging electric balls (see impactBall.hpp). It waits
// for its partner to swing into it; each knock pushes it to the right.
#include "game/props/thunder/impactBall.hpp"

class impactRight : public impactBall {
public:
    /// The ball's own rigid body (taken on the first frame).
    sky::Ref<sky::Rigidbody2D> rigidRight;
    /// Object under which the star and the bolt of a knock are placed.
    sky::Ref<sky::GameObject> RightParent;
    /// The transform whose direct children carry the bodies of this side's chain.
    sky::Ref<sky::GameObject> rightAll;
    /// Those bodies (collected on the first frame).
    std::vector<sky::Ref<sky::Rigidbody2D>> rightList;

    static void Reflect(sky::FieldList<impactRight>& f);

    void Start() override;

protected:
    float Side() const override { return 1; }
    sky::Rigidbody2D* OwnBody() override { return rigidRight.Get(); }
    std::vector<sky::Ref<sky::Rigidbody2D>>& Chain() override { return rightList; }
    sky::GameObject* EffectsParent() override { return RightParent.Get(); }
};
