#pragma once
// Hands that show the child how to slide: hidden for a second, then they grow in and, again and
// again, press down, slide `length` along their own x (one after another, 0.2 s apart) while
// their inner part dips to `depth`, wait, and jump back.
#include "engine/core/engine.hpp"

#include <vector>

class GuideTween;

/// One hand of a slide guide.
struct MyFinger {
    /// The moving hand.
    sky::Ref<sky::GameObject> hand;
    /// A position tween on the hand's inner part (its dip while sliding).
    sky::Ref<GuideTween> depthTween;
    /// The finger picture, and the touch mark under it.
    sky::Ref<sky::GameObject> finger, fingerPoint;
};

class FingerGuideSlide : public sky::Component {
public:
    /// How far each hand slides along its local x.
    float length = 10;
    /// Target y of each hand's depth tween.
    float depth = 3;
    /// Seconds of one slide, and of the pause after all slides.
    float duration = 1;
    std::vector<MyFinger> myFinger;
    /// Every picture below the guide, filled when it is removed.
    std::vector<sky::Ref<sky::Component>> allSprites;

    /// Seconds between one hand's slide and the next's.
    static constexpr float kHandGap = 0.2f;

    static void Reflect(sky::FieldList<FingerGuideSlide>& f);

    void Start() override;
    void FingerGuideShow();
    /// Puts every hand back where a slide starts (`TipResetting`).
    void TipResetting();
    /// Fades every picture of the guide out over 0.3 s and removes the guide then.
    void FingerGuideDestroy();

private:
    sky::Routine IE_Show();
    sky::Routine IE_Slide();
};
