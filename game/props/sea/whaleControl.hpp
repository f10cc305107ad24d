#pragma once
// whaleControl: a whale whose spout throws the helicopter up. Flying into its trigger starts the
// spout (animation and sound, until the whale is out of view); every physics step the helicopter
// spends in the trigger it is lifted and the child's control is off, and each such step hands the
// control back 0.2 s later, so the helicopter is the child's again a moment after it leaves.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class Renderer;
class SkeletonAnimation;
} // namespace sky
class helicopterMove;

class whaleControl : public sky::Component, public sky::ContactListener {
public:
    /// Upward kick per physics step, and the drift above which no more is added.
    static constexpr float kLift = 5, kLiftCeiling = 10;
    /// Seconds after each lifting step before the control is handed back.
    static constexpr float kHandBack = 0.2f;

    /// What draws the whale: its visibility ends the spout.
    sky::Ref<sky::Renderer> mr;
    /// The helicopter, taken the first time it flies in.
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::SkeletonAnimation> m_Skele;

    static void Reflect(sky::FieldList<whaleControl>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerStay2D(sky::Collider2D* other) override;

private:
    sky::Routine spout();
};
