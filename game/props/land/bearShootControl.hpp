#pragma once
// bearShootControl: a skeletal bear that guards a dinosaur. While it is on screen the cannon is on.
// It turns ferocious and roars while the helicopter is to its right, and calms when it is to its
// left; a shot that hits it while it is armed holds it hurt for 8 s. Once its dinosaur is saved it
// stays calm for good. The roar is one looping voice whose volume fades on the level, so a bear
// that leaves the screen still fades out.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"
#include "game/dinosaur/IBearShooter.hpp"

namespace sky {
class SkeletonAnimation;
class AudioSource;
} // namespace sky
class helicopterMove;

class bearShootControl : public sky::Component,
                         public IBearShooter,
                         public sky::VisibilityListener,
                         public sky::ContactListener {
public:
    sky::Ref<sky::SkeletonAnimation> skeleton;
    sky::Ref<helicopterMove> helicopterCom;
    /// 0 none, 1 normal, 2 ferocious.
    int state = 0;
    /// On screen.
    bool canIn = false;
    /// A hit may start the hurt sequence.
    bool isReset = true;
    /// The helicopter has been startled by it once since it came on screen.
    bool isSee = false;
    /// The looping roar.
    sky::Ref<sky::AudioSource> myAs;
    /// The roar should be heard.
    bool isPlay = false;

    static void Reflect(sky::FieldList<bearShootControl>& f);

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter2D(const sky::Collision2D& c) override;

    /// Roar volume changes, run on the level every physics step until they reach their end.
    static sky::Routine roarFadeIn(sky::Ref<bearShootControl> bear);
    static sky::Routine roarFadeOut(sky::Ref<bearShootControl> bear);

private:
    sky::Routine watch();
    sky::Routine ferocious();
    sky::Routine calm();
    sky::Routine hurt();
    void play(const char* animation, bool loop);
    helicopterMove* helicopter();
};
