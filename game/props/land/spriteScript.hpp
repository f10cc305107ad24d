#pragma once
// spriteScript: a monster in a hole. When the helicopter flies over it pops out (upright or upside
// down, at random), shouts, waves, and after 4 s hides again, to come back next time in another of
// its five skins.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class SkeletonAnimation;
}

class spriteScript : public sky::Component, public sky::ContactListener {
public:
    /// Shift it by `Offset` when it comes out upside down (a hole in a ceiling).
    bool isOffset = false;
    sky::Vec3 Offset{0, 0, 0};
    sky::Ref<sky::SkeletonAnimation> mSkele;
    /// Hidden and ready to pop out.
    bool isIn = true;
    sky::Vec3 startPos{0, 0, 0};
    std::vector<std::string> showPopup{"monster popup1", "monster popup2", "monster popup3"};
    std::vector<std::string> yaoPopup{"monster shout1", "monster shout2", "monster shout3"};
    /// It has begun to hide.
    bool isBreak = false;

    static constexpr int kSkins = 5;

    static void Reflect(sky::FieldList<spriteScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine popOut();
    sky::Routine voice();
};
