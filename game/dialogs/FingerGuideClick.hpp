#pragma once
// A hand that shows the child where to tap: hidden for a second, then it grows in and its authored
// tweens play (the finger presses, the touch mark and two rings spread and fade). The tweens' own
// styles decide whether they repeat.
#include "engine/core/engine.hpp"

#include <vector>

class FingerGuideClick : public sky::Component {
public:
    /// Parts of the hand picture, each with its authored GuideTweens: `finger` a scale tween, the
    /// other three a scale and an alpha tween.
    sky::Ref<sky::GameObject> finger, fingerPoint, circular1, circular2;
    /// Every picture below the guide, filled when it is removed (they fade out together).
    std::vector<sky::Ref<sky::Component>> allSprites;

    /// Seconds hidden, seconds growing in, seconds before the tap tweens.
    static constexpr float kHidden = 1.0f, kShow = 0.5f, kTapWait = 0.5f;

    static void Reflect(sky::FieldList<FingerGuideClick>& f);

    void Start() override;
    void FingerGuideShow();
    /// Fades every picture of the guide out over 0.3 s and removes the guide then.
    void FingerGuideDestroy();

private:
    sky::Routine IE_Show();
    sky::Routine IE_Tap();
};

namespace dialogs {
/// Every colourable part below `root` (sprites and UI widgets): what a guide fades out.
std::vector<sky::Ref<sky::Component>> ColoredParts(sky::GameObject* root);
/// Fades `parts` to alpha 0 over `seconds` and destroys `root` after the same time.
void FadeOutAndDestroy(sky::GameObject* root, const std::vector<sky::Ref<sky::Component>>& parts, float seconds);
} // namespace dialogs
