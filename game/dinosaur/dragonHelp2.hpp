#pragma once
// dragonHelp2: a simple dinosaur that clings to whatever carrier (tagged "save") touches it first:
// it takes the holding pose and rides on the carrier's first child.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

enum class dragonHelpState { normal = 0, helped = 1 };
SKY_ENUM(dragonHelpState, {"normal", 0}, {"helped", 1})

class dragonHelp2 : public sky::Component, public sky::ContactListener {
public:
    dragonHelpState state = dragonHelpState::normal;
    sky::Ref<sky::SkeletonAnimation> skeleton;

    static void Reflect(sky::FieldList<dragonHelp2>& f) { f.Field("state", &dragonHelp2::state); }
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine Cling(sky::Ref<sky::GameObject> carrier);
};
