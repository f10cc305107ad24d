#pragma once
// buttonControl: the title screen's big start button. One tap plays "press", shakes the button and
// asks for the helicopter select; further taps on this visit are ignored, so a child hammering the
// button gets one sound and one load.
//
// A UI button (a UIHitArea or widget under a UIRoot); its breathing is a PulseScale on the same
// object, stopped on the tap.
#include "engine/core/engine.hpp"

class PulseScale;

class buttonControl : public sky::Component {
public:
    /// Taps count while true; set on the first frame, cleared by the first tap.
    bool canPress = false;
    /// The button's own scale tween (its PulseScale), taken on the first frame.
    sky::Ref<PulseScale> mTs;

    static constexpr const char* kNextScene = "select";

    static void Reflect(sky::FieldList<buttonControl>& f) { f.Field("canPress", &buttonControl::canPress); }

    void Start() override;
    void OnDestroy() override;
    /// What the click listener calls (public so a test can tap the button without a finger).
    void OnClick();

private:
    int clickId_ = 0;
};
