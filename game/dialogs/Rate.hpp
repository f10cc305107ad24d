#pragma once
// The rating button: a character holding a sign, shown from the third start of its scene on,
// that opens this build's store rating page. Outside the Google stores a grown-up solves the number
// lock first. After a rating it hides for five starts.
//
// "RateInterval" in the settings store counts the starts: +1 on every start, shown at 3 or more,
// -3 after a rating (so the sixth start after it shows it again).
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"

enum class ExportType;

class Rate : public sky::Component {
public:
    /// The button; switched on when it is shown.
    sky::Ref<sky::GameObject> OK;
    /// The character with its sign, one per language, each with a skeleton.
    sky::Ref<sky::GameObject> _Chinese, _English;
    /// The skeleton of the variant shown.
    sky::Ref<sky::SkeletonAnimation> m_SkeletonAni;

    static constexpr const char* kInterval = "RateInterval";
    /// Starts of the scene before the button shows, and where a rating sets the counter back to.
    static constexpr int kShowFrom = 3;
    static constexpr int kAfterRating = -3;

    static void Reflect(sky::FieldList<Rate>& f) {
        f.Field("OK", &Rate::OK).Field("_Chinese", &Rate::_Chinese).Field("_English", &Rate::_English);
    }

    void Start() override;

    /// The button's tap: the page at once in the Google stores, else behind the number lock.
    void ClickOK();
    /// Opens this build's rating page, sets the counter back and removes the button.
    void OpenPage();

    /// Whether `type` opens store pages only behind the number lock.
    static bool Gated(ExportType type);

private:
    void PlayRandom();

    /// The number lock this button opened, while it is up (a second tap opens no second lock).
    sky::Ref<sky::GameObject> m_Lock;
};
