#pragma once
// selectSceneControl: the island select ("selectmap"). It sits on the parent of the six islands,
// together with the tap recognizer that feeds it, and drives the whole screen: the dinosaurs pop up
// one after another, breathe and blink, now and then one of them plays a longer idle and says its
// colour; one tap on an island makes its dinosaur react, says the island's colour and two seconds
// later loads that island's level.
//
// The hierarchy is fixed, because the lists are filled from it on the first frame:
//   controller -> island "k" (child k - 1, tagged "Player", with a collider for taps)
//              -> island button (first child; SkeletonAnimation "animation" / "animation2")
//              -> shaken object (its first child)
//              -> dinosaur (its first child; SkeletonAnimation, named "fujielong" ... "xunmenglong")
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/input/gesture.hpp"

#include <array>
#include <string>
#include <vector>

class selectSceneControl : public sky::Component, public sky::GestureListener {
public:
    // Authored ------------------------------------------------------------------------------------
    /// Seconds without a long idle after which the next dinosaur to look plays one (game time).
    float waitAnimationTime = 5;

    // Filled on the first frame ---------------------------------------------------------------------
    /// The islands: the children of this object, in child order.
    std::vector<sky::Ref<sky::GameObject>> SceneAll;
    /// Per island, the animation of its button (the island's first child).
    std::vector<sky::Ref<sky::SkeletonAnimation>> buttonAll;
    /// Per island, the animation of its dinosaur (first child of the button's first child).
    std::vector<sky::Ref<sky::SkeletonAnimation>> dragonAll;

    // State -----------------------------------------------------------------------------------------
    /// Taps count only once every dinosaur has appeared.
    bool isClick = false;
    /// An island has been chosen: further taps are ignored and the idle loops end at their next step.
    bool isInput = false;
    /// The idle clock: seconds (physics steps) since the last long idle or since the last dinosaur
    /// appeared; a long idle waits for it to reach waitAnimationTime.
    float waitTime = 0;

    /// Seconds from a tap to the island's colour word, and to its level load.
    static constexpr float kVoiceDelay = 0.8f;
    static constexpr float kLoadDelay = 2.0f;
    /// The islands "1" .. "6" in order: their colour words, and the dinosaur whose idle voice each
    /// colour is (matched by the dinosaur object's name).
    static constexpr std::array<const char*, 6> kColours{"purple", "orange", "yellow", "green", "pink", "blue"};
    static constexpr std::array<const char*, 6> kDragons{"fujielong", "bawanglong", "jialong",
                                                         "jianlong",  "zhongtoulong", "xunmenglong"};

    static void Reflect(sky::FieldList<selectSceneControl>& f);

    /// The screen's music, the lists, then the appearance sequence.
    void Start() override;
    /// The recognizer's tap, passed on to OnTapRecognizerTouch.
    void OnTap(const sky::Gesture& g) override;
    /// A tap anywhere on the screen: chooses the island under the finger when taps are open.
    void OnTapRecognizerTouch(const sky::Gesture& g);

    /// The colour word said for a dinosaur object's name, "" for a name not in the table.
    static std::string ColourOfDragon(const std::string& dragonName);
    /// The island number 1 .. 6 of an island object's name, 0 for any other name.
    static int IslandNumber(const std::string& islandName);

private:
    void FillLists();
    /// The collider's object under a tap on the play plane, or null.
    sky::GameObject* ObjectUnder(const sky::Gesture& g) const;
    /// The delayed half of a tap: the level load, or (for a level this build does not have) the
    /// screen opened again so the child can pick another island.
    void LoadIsland(int k);
    /// Idle loops for every dinosaur that has none running, and a fresh idle clock.
    void StartIdle();
    void RestartTimer();

    sky::Routine randomJump();
    sky::Routine jishi();
    sky::Routine playerAnimator(std::size_t index);

    sky::RoutineHandle timer_;
    std::vector<sky::RoutineHandle> idleLoops_;
};
