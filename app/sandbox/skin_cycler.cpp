/*
 * Steps a skeleton through lists of skins and animations on a timer. Start checks the settings,
 * keeps the names the skeleton knows, shows the current entry and starts the Cycle routine, which
 * advances step_ and calls Show after each wait. OnDisable stops the routine and OnEnable starts a
 * new one, while step_ lives in the component and so survives the pause.
 */
#include "app/sandbox/skin_cycler.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/core/log.hpp"

#include <cmath>

namespace sky::sandbox {

void SkinCycler::Reflect(FieldList<SkinCycler>& f) {
    f.Field("skins", &SkinCycler::skins)
        .Field("animations", &SkinCycler::animations)
        .Field("interval", &SkinCycler::interval)
        .Field("crossFade", &SkinCycler::crossFade);
}

SkeletonAnimation* SkinCycler::Skeleton() const { return GetComponent<SkeletonAnimation>(); }

// Bad timings, a missing skeleton or missing data return false; an unknown name is only dropped,
// and the rest still cycle.
bool SkinCycler::Check() {
    const std::string who = "SkinCycler on \"" + Go().Path() + "\": ";
    if (!std::isfinite(interval) || interval <= 0) {
        Log::Error(who + "\"interval\" must be a number of seconds above 0, got " + std::to_string(interval));
        return false;
    }
    if (!std::isfinite(crossFade) || crossFade < 0) {
        Log::Error(who + "\"crossFade\" must be 0 or more seconds, got " + std::to_string(crossFade));
        return false;
    }
    SkeletonAnimation* sa = Skeleton();
    if (!sa) {
        Log::Error(who + "the object has no SkeletonAnimation to cycle");
        return false;
    }
    const SkeletonData* data = sa->Data();
    if (!data) return false; // the skeleton has already said why its file did not load
    const std::string file = sa->skeletonDataAsset.path;
    usableSkins_.clear();
    for (const std::string& s : skins) {
        if (data->FindSkin(s)) usableSkins_.push_back(s);
        else Log::Error(who + "the skeleton \"" + file + "\" has no skin \"" + s + "\"; it is left out");
    }
    usableAnimations_.clear();
    for (const std::string& a : animations) {
        if (sa->HasAnimation(a)) usableAnimations_.push_back(a);
        else Log::Error(who + "the skeleton \"" + file + "\" has no animation \"" + a + "\"; it is left out");
    }
    return true;
}

void SkinCycler::Show(std::size_t step) {
    SkeletonAnimation* sa = Skeleton();
    if (!sa) return; // removed while cycling: nothing left to show
    // Each list wraps by its own length: with 2 skins and 3 animations, step 4 shows skin 0 and
    // animation 1, and the pairs repeat after 6 steps.
    if (!usableSkins_.empty()) sa->SetSkin(usableSkins_[step % usableSkins_.size()]);
    if (!usableAnimations_.empty()) {
        const std::string& next = usableAnimations_[step % usableAnimations_.size()];
        // Without this test a single usable animation would be started afresh at every step.
        if (sa->CurrentAnimationName(0) != next) sa->CrossFade(0, next, true, crossFade);
    }
}

Routine SkinCycler::Cycle() {
    while (true) {
        // The wait comes first because Start has already shown the current entry; after a pause a
        // full interval passes again before the next change.
        co_await WaitSeconds{interval};
        ++step_;
        ++changes_;
        Show(step_);
    }
}

void SkinCycler::Start() {
    started_ = true;
    valid_ = Check();
    if (!valid_) return;
    Show(step_);
    routine_ = StartRoutine(Cycle());
}

void SkinCycler::OnEnable() {
    // Before Start the routine waits for Start to check the lists; after a pause it carries on
    // from the entry it had reached.
    if (started_ && valid_ && !routine_.Running()) routine_ = StartRoutine(Cycle());
}

void SkinCycler::OnDisable() { StopRoutine(routine_); }

} // namespace sky::sandbox
