/*
 * Spins an object in one of two ways chosen by usePhysics. Start prepares a gravity-free body and
 * a routine that tops up its speed every half second; otherwise FixedUpdate turns the transform
 * directly.
 */
#include "game/player/helicopterTurn.hpp"

void helicopterTurn::Start() {
    if (!usePhysics) return;
    auto* rb = GetComponent<sky::Rigidbody2D>();
    if (!rb) rb = Go().AddComponent<sky::Rigidbody2D>();
    m_rigid = rb;
    rb->SetGravityScale(0);
    rb->SetAngularVelocity(400);
    StartRoutine(KeepSpinning());
}

sky::Routine helicopterTurn::KeepSpinning() {
    while (true) {
        co_await sky::WaitSeconds{0.5f};
        if (!m_rigid) co_return;
        // Only a body that is too slow is corrected, with a push that grows with its mass.
        if (m_rigid->AngularVelocity() < 400) m_rigid->AddTorque(10 * m_rigid->Mass(), sky::ForceMode2D::Force);
        // Keep the angle small: whole turns change nothing on screen.
        if (m_rigid->Rotation() > 10800) m_rigid->SetRotation(m_rigid->Rotation() - 10800);
    }
}

void helicopterTurn::FixedUpdate() {
    if (usePhysics) return;
    GetTransform().Rotate(sky::Vec3(0, 0, SpeedZ));
}
