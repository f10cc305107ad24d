/*
 * Lets the dinosaur be picked up once: the first contact with a "save" object moves the state from
 * normal to helped, and Cling seats it shortly afterwards.
 */
#include "game/dinosaur/dragonHelp2.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"

void dragonHelp2::Start() {
    state = dragonHelpState::normal;
    skeleton = GetComponent<sky::SkeletonAnimation>();
}

void dragonHelp2::OnTriggerEnter2D(sky::Collider2D* other) {
    if (state != dragonHelpState::normal || !other || !other->GetGameObject()) return;
    if (!other->GetGameObject()->CompareTag("save")) return;
    // Set before the routine starts, so another contact during its 0.1 second wait cannot start a
    // second Cling.
    state = dragonHelpState::helped;
    StartRoutine(Cling(other->GetGameObject()));
}

sky::Routine dragonHelp2::Cling(sky::Ref<sky::GameObject> carrier) {
    co_await sky::WaitSeconds{0.1f};
    if (skeleton) skeleton->SetAnimationName("idle08_hold sth");
    // The carrier may have been destroyed during the wait.
    if (!carrier) co_return;
    sky::GameObject* seat = carrier->Child(0);
    if (!seat) {
        sky::Log::Warning("dragonHelp2: the carrier \"" + carrier->Name() + "\" has no child to hold on to, so \"" +
                          Go().Name() + "\" stays where it is");
        co_return;
    }
    Go().SetParent(seat, true);
    // Local values are relative to the parent, so they are reset only after the seat has become
    // the parent.
    GetTransform().SetLocalPosition(sky::Vec3(0));
    GetTransform().SetLocalRotation(sky::Quat(1, 0, 0, 0));
}
