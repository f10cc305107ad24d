#pragma once
// fayaScript: a plant that sprouts. A free plant grows each time it comes on screen (and is cut
// back when it leaves it); a plant tied to a dinosaur (`isControl`) grows once, when the dinosaur
// is saved and sets `isShow`.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"
#include "game/dinosaur/IPlant.hpp"

namespace sky {
class SkeletonAnimation;
}

class fayaScript : public sky::Component, public IPlant, public sky::VisibilityListener {
public:
    /// Grows only when its dinosaur is saved.
    bool isControl = false;
    sky::Ref<sky::SkeletonAnimation> mSkele;

    static void Reflect(sky::FieldList<fayaScript>& f);

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    void grow();
    sky::Routine waitForRescue();
};
