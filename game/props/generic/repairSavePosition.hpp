#pragma once
// repairSavePosition: a follower (a dinosaur's save point riding on a moving platform).
#include "engine/core/engine.hpp"

/// Every frame puts its object where `tar` is (a save point riding on a moving platform). It
/// follows after the frame's tweens and animations, so it is never a frame behind a moving target.
class repairSavePosition : public sky::Component {
public:
    sky::Ref<sky::GameObject> tar;
    static void Reflect(sky::FieldList<repairSavePosition>& f);
    void LateUpdate() override;
};
