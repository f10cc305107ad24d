/*
 * Steers one ball's rotation from its velocity and handles its meeting with the helicopter. Update
 * reads the body's velocity, turns it into an angle through TurnOnto, and destroys the ball below
 * the floor. The trigger either plays a crackle or delivers the hit, and a hit leaves behind a
 * delayed callback that deals with the helicopter after the ball is gone.
 */
#include "game/props/thunder/elecBallMainScript.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/thunder/thunderTools.hpp"

#include <cmath>

void elecBallMainScript::Reflect(sky::FieldList<elecBallMainScript>& f) {
    f.Field("rigid", &elecBallMainScript::rigid)
        .Field("isLerp", &elecBallMainScript::isLerp)
        .Field("lightList", &elecBallMainScript::lightList);
}

void elecBallMainScript::Start() {
    if (!rigid) rigid = GetComponent<sky::Rigidbody2D>();
}

// Subtracts the two headings: from (0, -1) to (1, 0) is 0 - (-90) = 90 degrees. The result can
// pass 180 either way, as in -225, which is the same rotation as 135.
float elecBallMainScript::TurnOnto(sky::Vec2 from, sky::Vec2 to) {
    if (glm::length(to) < 1e-6f) return 0;
    return glm::degrees(std::atan2(to.y, to.x) - std::atan2(from.y, from.x));
}

void elecBallMainScript::Update() {
    sky::Rigidbody2D* rb = rigid.Get();
    const sky::Vec2 v = rb ? rb->Velocity() : sky::Vec2(0, 0);
    sky::Transform& t = GetTransform();
    if (isLerp) {
        sky::Quat goal = sky::QuatFromEuler(sky::Vec3(0, 0, TurnOnto(sky::Vec2(0, 1), v)));
        sky::Quat now = t.Rotation();
        if (glm::dot(now, goal) < 0) goal = -goal; // the short way round
        // The share of the gap closed in a frame equals the frame time, so 0.02 s closes about 2%;
        // the cap keeps a very long frame from overshooting the goal.
        float f = std::min(sky::Time::DeltaTime(), 1.0f);
        targetTrun = glm::normalize(now * (1 - f) + goal * f);
    } else {
        targetTrun = sky::QuatFromEuler(sky::Vec3(0, 0, TurnOnto(sky::Vec2(0, -1), v)));
    }
    // A flat ball: only the turn about the view axis is kept.
    const float z = sky::EulerFromQuat(targetTrun).z;
    targetTrun = sky::QuatFromEuler(sky::Vec3(0, 0, z));
    t.SetRotation(targetTrun);
    if (t.Position().y < kFloor) GetEngine().Destroy(GetGameObject());
}

void elecBallMainScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!thunder::Tagged(other, "Player")) return;
    helicopterMove* heli = thunder::HelicopterOf(other->GetGameObject());
    if (!heli) return;
    if (heli->isElec) {
        if (auto* audio = App::MgrAudio()) audio->RandomPlay(lightList, false);
        return;
    }
    heli->pointPosition = false;
    thunder::Shock(heli);
    heli->currVel.y -= kDrop;
    sky::Ref<helicopterMove> h(heli);
    sky::Ref<sky::GameObject> touched(other->GetGameObject());
    // The delay runs on the shared tool, not on this ball, which is destroyed just below; the
    // callback therefore holds refs and no this.
    if (auto* tool = App::MgrTool())
        tool->YieldMethod(0.1f, [h, touched] {
            helicopterMove* m = h.Get();
            if (!m) return;
            // A helicopter held for a rescue keeps the target the rescue gave it.
            if (m->state != helicopterState::fly) return;
            if (touched) m->targetPosition = touched->GetTransform().Position();
            m->pointPosition = true;
        });
    GetEngine().Destroy(GetGameObject());
}
