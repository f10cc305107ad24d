#pragma once
// fangpaotongScript: the cannon tower's target. While it is on screen the helicopter may shoot;
// when it leaves the screen the cannon is off again and the helicopter is the child's to steer
// and turn. The helicopter is taken from the level the first time it is needed.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"

namespace sky {
class SkeletonAnimation;
}
class helicopterMove;

class fangpaotongScript : public sky::Component, public sky::VisibilityListener {
public:
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::SkeletonAnimation> m_Skele;
    /// On screen, so the cannon may fire at it.
    bool canIn = false;

    static void Reflect(sky::FieldList<fangpaotongScript>& f);

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    helicopterMove* helicopter();
};
