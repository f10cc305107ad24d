#pragma once
// fishScript: a fish that wanders left and right near its start, bobbing a little, and jumps out of
// the water once shortly after it comes into view. Its routines run on the level (they carry on
// while the fish's object is switched off) and hold the fish by a Ref.
//
// The fish's picture faces left; mirroring the skeleton turns it right.
#include "engine/core/engine.hpp"

#include <string>
#include <vector>

namespace sky {
class Rigidbody2D;
class SkeletonAnimation;
} // namespace sky

class fishScript : public sky::Component {
public:
    float dySpeed = 1;
    /// Bobbing height.
    float dyDistance = 0.05f;
    /// Wander range either side of the start.
    float dxDistance = 7.5f;
    bool isJump = false;
    /// Authored switch: a fish that may not jump only swims.
    bool canJump = true;
    sky::Ref<sky::Rigidbody2D> m_rigid;
    sky::Vec2 startPos{0, 0};
    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// Ready to be set jumping by coming into view.
    bool isin = false;
    /// The smoothed x it swims towards.
    float xD = 0;
    std::vector<std::string> fishJumpList{"fish jump1", "fish jump2", "fish jump3"};

    static void Reflect(sky::FieldList<fishScript>& f);

    void Start() override;
    void OnDestroy() override;

    static sky::Routine swimRoutine(sky::Ref<fishScript> self, float wait);
    static sky::Routine jumpTimer(sky::Ref<fishScript> self);
    static sky::Routine jumpRoutine(sky::Ref<fishScript> self);
    static sky::Routine settleRoutine(sky::Ref<fishScript> self);

private:
    void BecameVisible();
    float NewEndX() const;
    int visibleId_ = 0;
};
