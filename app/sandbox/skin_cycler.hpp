#pragma once
// SkinCycler: every `interval` seconds moves the object's SkeletonAnimation on to its next skin and
// its next animation (each list in turn, round and round), so a sandbox scene shows a skeleton's
// skins and animations without anyone touching it.
//
//     {"type": "SkinCycler", "skins": ["default", "orange", "blue"], "animations": ["idle", "wave"],
//      "interval": 2.5}
//
// The first entry of each list is shown at once when the cycler starts. An empty list leaves that
// side alone. Names the skeleton does not have are reported (one error each) and left out.
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <vector>

namespace sky {
class SkeletonAnimation;
}

namespace sky::sandbox {

class SkinCycler : public Component {
public:
    std::vector<std::string> skins;
    /// Played on track 0, looping, each cross-faded in from the one before.
    std::vector<std::string> animations;
    /// Seconds of game time between changes, above 0.
    float interval = 2.5f;
    /// Seconds over which one animation fades into the next (0 cuts).
    float crossFade = 0.25f;

    static void Reflect(FieldList<SkinCycler>& f);

    /// Changes made so far (the first entries shown at start are not counted).
    int Changes() const { return changes_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Check();
    Routine Cycle();
    void Show(std::size_t step);

    SkeletonAnimation* Skeleton() const;
    std::vector<std::string> usableSkins_, usableAnimations_;
    RoutineHandle routine_;
    std::size_t step_ = 0;
    int changes_ = 0;
    bool started_ = false;
    bool valid_ = false;
};

} // namespace sky::sandbox
