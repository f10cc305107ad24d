#pragma once
// createAmmoScript: a creature that swallows a cannon shot flying into its mouth and, 2.2 s later,
// spits it back three times as big from `exitObject`. The spat shot is an ordinary "Ammo", so it
// can hit a bear on its way. While it chews the cannon is off.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class SkeletonAnimation;
}
class helicopterMove;

class createAmmoScript : public sky::Component, public sky::ContactListener {
public:
    sky::Ref<sky::SkeletonAnimation> m_Skele;
    sky::Ref<sky::GameObject> exitObject;
    sky::Ref<helicopterMove> helicopterCom;
    /// Ready to swallow.
    bool isIn = true;

    static void Reflect(sky::FieldList<createAmmoScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine swallow();
};
