/*
 * Holds the tap and balloon work the props share. A tap becomes a world point, then a collider on
 * the balloon layer; callers use OneOf to find which of their own balloons it belongs to and hand
 * that to BurstBalloon. No state is kept between calls.
 */
#include "game/props/stones/stonesTools.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"

namespace stones {

bool TapWorldPoint(sky::Engine& engine, const sky::Gesture& g, sky::Vec2& out) {
    sky::Camera* cam = nullptr;
    if (ILevel* level = ILevel::Current())
        if (sky::GameObject* go = level->GetMainCamera().Get()) cam = go->GetComponent<sky::Camera>();
    if (!cam)
        if (sky::GameObject* go = engine.FindWithTag("MainCamera")) cam = go->GetComponent<sky::Camera>();
    if (!cam) return false;
    sky::Vec2 screen = cam->ScreenPointFromInput(g.position);
    // The depth of the world origin from this camera; unprojecting at that depth puts the point on
    // the play plane, which matters for a perspective camera.
    float depth = cam->WorldToScreenPoint(sky::Vec3(0, 0, 0)).z;
    sky::Vec3 world = cam->ScreenToWorldPoint(sky::Vec3(screen.x, screen.y, depth));
    out = sky::Vec2(world.x, world.y);
    return true;
}

sky::Collider2D* BalloonUnder(sky::Engine& engine, const sky::Gesture& g) {
    sky::Vec2 p;
    if (!TapWorldPoint(engine, g, p)) return nullptr;
    // A zero direction tests the point alone: what lies under the finger.
    sky::RaycastHit2D hit = sky::Physics2D::Raycast(p, sky::Vec2(0, 0), 20, 1u << kBalloonLayer);
    return hit.collider;
}

void BurstBalloon(sky::GameObject* balloon) {
    if (!balloon) return;
    if (auto* c = balloon->GetComponent<sky::Collider2D>()) c->SetEnabled(false);
    if (auto* an = balloon->GetComponent<sky::Animator>()) an->SetTrigger("Boom");
    sky::GameObject* string = balloon->Child(0);
    if (!string) return;
    bool first = true;
    for (std::size_t i = 0; i < string->ChildCount(); ++i) {
        auto* body = string->Child(i)->GetComponent<sky::Rigidbody2D>();
        if (!body) continue;
        // This is the first piece that has a body, which need not be child 0. Its hinge alone is
        // released, so the pieces below stay linked as they fall.
        if (first) {
            if (auto* hinge = body->Go().GetComponent<sky::HingeJoint2D>()) hinge->SetEnabled(false);
            first = false;
        }
        body->SetGravityScale(1);
    }
}

sky::GameObject* OneOf(sky::GameObject* go, const std::vector<sky::Ref<sky::GameObject>>& list) {
    // Climbs from go upwards, so the nearest listed object wins. go is not null inside the loop,
    // so an empty ref cannot match.
    for (; go; go = go->Parent())
        for (const auto& r : list)
            if (r.Get() == go) return go;
    return nullptr;
}

} // namespace stones
