#pragma once
// xiangfangshuanScript: a fire hydrant whose jet lifts the helicopter. Flying in starts the jet
// (animation, and its hiss fading in); every physics step the helicopter spends in the jet it is
// lifted and the child's control is off, handed back 0.2 s after the last such step. When the
// watched object (`VRVisit`) leaves the screen the jet calms down and its hiss fades out.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class AudioSource;
class SkeletonAnimation;
} // namespace sky
class helicopterMove;

class xiangfangshuanScript : public sky::Component, public sky::ContactListener {
public:
    /// Upward kick per physics step, and the drift above which no more is added.
    static constexpr float kLift = 5, kLiftCeiling = 10;
    /// Seconds after each lifting step before the control is handed back.
    static constexpr float kHandBack = 0.2f;
    /// Seconds of "Erupt" before the steady "Erupt2".
    static constexpr float kEruptStart = 1;
    /// Hiss fade rate (interpolation factor per second) and how close counts as there.
    static constexpr float kFade = 2, kFadeSnap = 0.1f;

    /// The object whose leaving the screen calms the hydrant down.
    sky::Ref<sky::GameObject> VRVisit;
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::SkeletonAnimation> m_Skele;
    /// The hiss, looping from the start at volume 0.
    sky::Ref<sky::AudioSource> myAs;
    /// The jet is wanted (fading in); cleared when `VRVisit` goes out of view.
    bool isSee = false;

    static void Reflect(sky::FieldList<xiangfangshuanScript>& f);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerStay2D(sky::Collider2D* other) override;

private:
    sky::Routine eruption();
    sky::Routine fadeIn();
    sky::Routine calmDown();
    sky::Ref<sky::Component> relay_;
    int relayId_ = -1;
};
