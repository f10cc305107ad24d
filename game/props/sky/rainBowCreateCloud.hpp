#pragma once
// rainBowCreateCloud: the rainbow that blows bursts of cloud puffs out of its two ends.
//
// It stays quiet until it is switched off and on again (levels switch it on when it comes into
// view), so a rainbow placed far ahead does not fill the sky before the child gets there. Then the
// left end blows a burst about every 2 s; now and then the rainbow pauses ("animation"), the right
// end stops, and after the pause the rainbow blows again ("animation2") and the right end joins in
// `startWait` seconds later. Switching it off stops both ends.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

#include <vector>

namespace sky {
class SkeletonAnimation;
}

class rainBowCreateCloud : public sky::Component {
public:
    /// A burst lasts at least this long (seconds) before the next one, however quick its puffs.
    static constexpr float kBurstPeriod = 2;
    /// The rest before the next burst when the puffs alone took the whole period.
    static constexpr float kShortRest = 0.1f;

    /// Where the two ends blow from: their offset from the rainbow's object and their rotation.
    sky::Ref<sky::GameObject> leftTran, rightTran;
    /// Sideways scatter of each puff, units: uniform in [x, y].
    sky::Vec2 createPositionOffset{-0.8f, 0.8f};
    /// Seconds between two puffs of a burst: uniform in [x, y].
    sky::Vec2 createInterval{0.1f, 0.25f};
    /// Seconds of the pause animation: uniform in [x, y].
    sky::Vec2 waitCreateTime{1, 2};
    /// Puffs per burst; never more than there are templates.
    float createCount = 7;
    /// Seconds the right end waits after the left one starts (and after each pause).
    float startWait = 0;
    /// Puff templates (rainBowCloud); a burst picks among all but the last.
    std::vector<sky::TemplateRef> smokePrefabs;
    /// Whether the right end blows.
    bool isRight = true;
    /// The rainbow's skeleton: its parent's, else its own.
    sky::Ref<sky::SkeletonAnimation> mAnimation;
    /// Set on the first frame once the rainbow has what it needs.
    bool isInit = false;

    static void Reflect(sky::FieldList<rainBowCreateCloud>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static sky::Routine startEmitters(sky::Ref<rainBowCreateCloud> self);
    static sky::Routine rightAgain(sky::Ref<rainBowCreateCloud> self, float wait);
    sky::Routine leftEmitter();
    sky::Routine rightEmitter();
    /// One burst from `from`, the sound if the late camera sees the rainbow, and the rest after it.
    sky::Routine blow(sky::Ref<sky::GameObject> from);
    void play(const char* name);

    // The start routine runs on the level (it must outlive a switched-off rainbow's own routines);
    // it is stopped with the rainbow, so a quick off-and-on never leaves two right ends blowing.
    sky::Ref<sky::Component> host_;
    sky::RoutineHandle start_;
};
