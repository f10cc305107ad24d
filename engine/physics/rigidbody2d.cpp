/*
 * Forwards a component's settings, motion and forces to a Box2D body that the physics system makes
 * and owns the link to. Enabling hands the component to that system, and the body may be made
 * later, so calls that need it go through Live(), which flushes the waiting work first. Setters
 * check their input, store the authored value, then pass it to the body if there is one. Angles
 * are degrees at this interface and radians in Box2D. Without a body, pose calls fall back on the
 * transform and forces are dropped.
 */
#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/physics_system.hpp"

#include <cmath>

namespace sky {

using namespace physics_detail;

namespace {
bool FiniteF(float v) { return std::isfinite(v); }

// The flag is shared by all callers for the life of the process, so a scene full of components
// logs one line, naming the first object.
void WarnNoSystem(const GameObject& go, const char* type) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning(go.Path() + ": " + type + " has no physics world to join (no PhysicsSystem installed in the engine)");
}
} // namespace

// Loading fills the fields directly instead of going through the setters, so it does not touch a
// live body.
void Rigidbody2D::Reflect(FieldList<Rigidbody2D>& f) {
    f.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("simulated", &Rigidbody2D::simulated_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
        // Written from the live body, so a copy of a moving object moves on and --watch sees motion.
        .Custom(
            "velocity", Codec<Vec2>::Kind(),
            [](Rigidbody2D& rb, const Json& j, LoadContext& ctx) { Codec<Vec2>::Read(j, rb.velocity_, ctx); },
            [](const Rigidbody2D& rb, SaveContext& ctx) { return Codec<Vec2>::Write(rb.Velocity(), ctx); })
        .Custom(
            "angularVelocity", Codec<float>::Kind(),
            [](Rigidbody2D& rb, const Json& j, LoadContext& ctx) { Codec<float>::Read(j, rb.angularVelocity_, ctx); },
            [](const Rigidbody2D& rb, SaveContext& ctx) { return Codec<float>::Write(rb.AngularVelocity(), ctx); });
}

void Rigidbody2D::OnEnable() {
    if (auto* s = PhysicsSystem::Find(GetEngine())) s->AddBody(this);
    else WarnNoSystem(Go(), "Rigidbody2D");
}

void Rigidbody2D::OnDisable() {
    if (system_) system_->RemoveBody(this);
}

// `ok` is the condition for a good value, yet the result is true when the value is bad, so callers
// return on true before they have stored anything.
bool Rigidbody2D::Refuse(const char* what, bool ok) const {
    if (ok) return false;
    Log::Warning(Go().Path() + ": Rigidbody2D refused " + what);
    return true;
}

// Const, yet it can make bodies through Flush(). The result may still be null, for example when no
// system was joined, so callers must test it.
b2Body* Rigidbody2D::Live() const {
    if (!body_ && system_) system_->Flush();
    return body_;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (body_) {
        body_->SetType(BodyTypeOf(type));
        // Changing the type makes Box2D recompute mass from the fixtures, so the authored mass has
        // to be applied after it.
        system_->ApplyMass(this);
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (Refuse("a gravity scale that is not a finite number", FiniteF(scale))) return;
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // Box2D does not wake a body for a new gravity scale; a sleeping one would stay where it
        // hangs.
        if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    if (Refuse("a drag that is negative or not a finite number", FiniteF(drag) && drag >= 0)) return;
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (Refuse("an angular drag that is negative or not a finite number", FiniteF(drag) && drag >= 0)) return;
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetMass(float kg) {
    if (Refuse("a mass that is not above 0 kg", FiniteF(kg) && kg > 0)) return;
    mass_ = kg;
    if (body_) system_->ApplyMass(this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) {
        body_->SetFixedRotation(freeze); // this recomputes Box2D's own mass data ...
        system_->ApplyMass(this);        // ... so the authored mass goes back on
    }
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    // Disabling keeps the body, so InWorld() stays true and the setters still reach it.
    if (body_) body_->SetEnabled(on);
}

// Reads body_ rather than Live(), so asking for the velocity of a body still waiting to be made
// returns the authored value without forcing a flush.
Vec2 Rigidbody2D::Velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (Refuse("a velocity that is not a finite number", shape::Finite(v))) return;
    velocity_ = v;
    // Box2D ignores this on a static body, and a zero velocity does not wake a sleeping one.
    if (b2Body* b = Live()) b->SetLinearVelocity(B(v));
}

float Rigidbody2D::AngularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refuse("an angular velocity that is not a finite number", FiniteF(degreesPerSecond))) return;
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = Live()) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 Rigidbody2D::Position() const {
    if (b2Body* b = Live()) return V(b->GetPosition());
    Vec3 p = GetTransform().Position();
    return Vec2(p.x, p.y);
}

float Rigidbody2D::Rotation() const {
    if (b2Body* b = Live()) return b->GetAngle() * kRadToDeg;
    // This fallback comes from atan2 and is therefore wrapped: an object turned by 450 degrees
    // reads 90 here, whereas a body that turned that far reads 450.
    return FrameAngle(WorldOf(GetGameObject())) * kRadToDeg;
}

void Rigidbody2D::SetPosition(Vec2 p) {
    if (Refuse("a position that is not a finite number (or lies beyond 1e6 m)", shape::Finite(p))) return;
    if (b2Body* b = Live()) {
        b->SetTransform(B(p), b->GetAngle());
        // SetTransform leaves a sleeping body asleep, so without this a body teleported into
        // mid-air would hang there.
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        // Must follow SetTransform, so that the object receives the new pose now instead of after
        // the next step.
        system_->WriteTransform(this);
    } else {
        Vec3 at = GetTransform().Position();
        GetTransform().SetPosition(Vec3(p.x, p.y, at.z));
    }
}

void Rigidbody2D::SetRotation(float degrees) {
    if (Refuse("a rotation that is not a finite number", FiniteF(degrees))) return;
    if (b2Body* b = Live()) {
        b->SetTransform(b->GetPosition(), degrees * kDegToRad);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        system_->WriteTransform(this);
    } else {
        Vec3 e = GetTransform().EulerAngles();
        GetTransform().SetEulerAngles(Vec3(e.x, e.y, degrees));
    }
}

// Only records the target; position and transform stay as they are until the step. A second call
// before then replaces the first, and a turn is flagged separately, so both can be pending
// together.
void Rigidbody2D::MovePosition(Vec2 p) {
    if (Refuse("a move to a position that is not a finite number (or lies beyond 1e6 m)", shape::Finite(p))) return;
    hasMove_ = true;
    moveTarget_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (Refuse("a turn to a rotation that is not a finite number", FiniteF(degrees))) return;
    hasMoveRotation_ = true;
    moveAngle_ = degrees * kDegToRad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (Refuse("a force that is not a finite number", shape::Finite(force))) return;
    b2Body* b = Live();
    if (!b) return;
    // An impulse of 2 N·s on 4 kg adds 0.5 m/s at once; a force of 2 N over a 0.02 s step adds
    // 0.01 m/s. The `true` wakes the body, as Box2D discards a push on a sleeping one.
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulseToCenter(B(force), true);
    else b->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (Refuse("a force that is not a finite number", shape::Finite(force) && shape::Finite(worldPoint))) return;
    b2Body* b = Live();
    if (!b) return;
    // Off-centre pushes also turn the body: (0, 2) applied 1 m to the right of the centre of mass
    // gives 2 counter-clockwise.
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulse(B(force), B(worldPoint), true);
    else b->ApplyForce(B(force), B(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (Refuse("a torque that is not a finite number", FiniteF(torque))) return;
    b2Body* b = Live();
    if (!b) return;
    if (mode == ForceMode2D::Impulse) b->ApplyAngularImpulse(torque, true);
    else b->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::WorldCenterOfMass() const {
    if (b2Body* b = Live()) return V(b->GetWorldCenter());
    return Position();
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    // Adds the spin about the centre of mass: moving at (1, 0) and turning at 2 rad/s, a point 0.5
    // m above the centre has velocity (0, 0).
    if (b2Body* b = Live()) return V(b->GetLinearVelocityFromWorldPoint(B(worldPoint)));
    return velocity_;
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = Live();
    return b && b->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = Live()) b->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes velocities and pending forces when putting a body to sleep, so WakeUp() does
    // not resume the earlier motion.
    if (b2Body* b = Live()) b->SetAwake(false);
}

} // namespace sky
