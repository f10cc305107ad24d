/*
 * Keeps a Box2D world in step with the scene's components and tells scripts about contacts.
 * Components register and report changes, and Flush later builds bodies, then fixtures, then
 * joints, because each needs the one before. A step pulls changed transforms in, applies requested
 * moves, runs Box2D, writes poses back and then delivers contact calls. Contacts that begin or end
 * inside Box2D's step are recorded and applied to a table of collider pairs afterwards, so
 * listeners run while the world is unlocked. Slots of that table are reused, and a generation
 * number tells a queued call whether its pair is still the same one.
 */
#include "engine/physics/physics_system.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/box2d_glue.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

using namespace physics_detail;

void RegisterPhysicsComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Collider2D>("Collider2D");
    r.Register<Rigidbody2D>("Rigidbody2D");
    r.Register<BoxCollider2D>("BoxCollider2D");
    r.Register<CircleCollider2D>("CircleCollider2D");
    r.Register<PolygonCollider2D>("PolygonCollider2D");
    r.Register<EdgeCollider2D>("EdgeCollider2D");
    r.Register<HingeJoint2D>("HingeJoint2D");
}

// ---- Box2D callbacks: they only record ----------------------------------------------------------

class PhysicsSystem::Callbacks final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit Callbacks(PhysicsSystem& s) : s_(s) {}

    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }

    // Box2D asks this before it makes a contact for two fixtures whose bounds overlap, and again
    // for existing contacts after Refilter.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // Box2D's own category bits have room for 16 layers only; the layer matrix decides here.
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        // The layers are the colliders' stored copies, so whoever changes layer_ or the matrix
        // must call Refilter for existing contacts to notice.
        if (!s_.settings_.LayersCollide(a->layer_, b->layer_)) return false;
        // A refused pair gets no b2Contact, which is what keeps the count from growing. The flag
        // stops the warning from repeating for each further pair.
        if (s_.world_->GetContactCount() >= kMaxContacts) {
            if (!s_.warnedContactLimit_)
                Log::Warning("physics: " + std::to_string(kMaxContacts) +
                             " contacts at once (bodies heaped on each other); further pairs do not touch "
                             "until some part");
            s_.warnedContactLimit_ = true;
            return false;
        }
        return true;
    }

    // Box2D calls this for joints it removes along with a body. The hinge must drop its pointer
    // before the joint's memory goes, and the pending flags let a later Flush try to make it
    // again. DestroyJoint clears joint_ itself, so a hinge taken down that way does not depend on
    // this call.
    void SayGoodbye(b2Joint* joint) override {
        auto* h = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
        if (h && h->joint_ == joint) {
            h->joint_ = nullptr;
            s_.jointsPending_ = s_.needsFlush_ = true;
        }
    }
    void SayGoodbye(b2Fixture*) override {}

private:
    void Record(b2Contact* c, bool begin) {
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        // While removing_ is set, RemoveCollider or TriggerChanged is taking the fixtures away and
        // ends the pairs itself through EndPairsOf, so the single contact ends are dropped here.
        if (!a || !b || a == b || a->removing_ || b->removing_) return;
        Vec2 rv(0, 0);
        // Read as the contact begins, before the solver answers it; afterwards the impact speed
        // would be gone. It is B's velocity minus A's: a body B falling at (0, -5) onto a resting
        // A gives (0, -5).
        if (begin)
            rv = V(c->GetFixtureB()->GetBody()->GetLinearVelocity() - c->GetFixtureA()->GetBody()->GetLinearVelocity());
        s_.OnContactEvent({a, b, c, rv, begin});
    }

    PhysicsSystem& s_;
};

// ---- construction ---------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Engine& engine) : PhysicsSystem(engine, PhysicsSettings::LoadProjectSettings()) {}

PhysicsSystem::PhysicsSystem(Engine& engine, const PhysicsSettings& settings) : engine_(engine), settings_(settings) {
    callbacks_ = std::make_unique<Callbacks>(*this);
    world_ = std::make_unique<b2World>(B(settings_.gravity));
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    world_->SetAllowSleeping(settings_.allowSleeping);
    b2BodyDef def;
    // A default definition is a static body at the origin without rotation. This one carries the
    // fixtures of colliders that have no Rigidbody2D, so their body space is world space.
    staticBody_ = world_->CreateBody(&def);
    // World-side ends of hinges get a body of their own. Two bodies joined with collideConnected
    // off do not touch, so a hinge on staticBody_ would let its body fall through all static
    // colliders.
    anchorBody_ = world_->CreateBody(&def);

    // Components already live (the system installed after a scene was loaded) join now.
    engine.ForEachObject(
        [&](GameObject* go) {
            // The order of components does not matter here: the Add methods just queue, and Flush
            // builds bodies before colliders and joints.
            for (auto& comp : go->Components()) {
                if (!comp->IsActiveAndEnabled()) continue;
                if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get())) AddBody(rb);
                else if (auto* c = dynamic_cast<Collider2D*>(comp.get())) AddCollider(c);
                else if (auto* j = dynamic_cast<HingeJoint2D*>(comp.get())) AddJoint(j);
            }
        },
        false);
}

// Components may live longer than the system, so their back pointers and Box2D pointers are
// cleared by hand. A null system_ makes a later Remove or Changed call return early. No Exit calls
// are made.
PhysicsSystem::~PhysicsSystem() {
    // The world and everything in it goes; components that outlive the system forget it.
    for (auto* rb : bodies_) {
        rb->system_ = nullptr;
        rb->body_ = nullptr;
        rb->colliders_.clear();
        rb->queued_ = false;
    }
    for (auto* c : colliders_) {
        c->system_ = nullptr;
        c->fixtures_.clear();
        c->attached_ = nullptr;
        c->queued_ = false;
        c->pairCount_ = 0;
    }
    for (auto* j : joints_) {
        j->system_ = nullptr;
        j->joint_ = nullptr;
    }
    // Detached first, so tearing the world down cannot call back into a half-destroyed system.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
    world_.reset();
}

PhysicsSystem* PhysicsSystem::Find(Engine& engine) { return engine.GetSystem<PhysicsSystem>(); }

void PhysicsSystem::SetGravity(Vec2 g) {
    if (!shape::Finite(g)) {
        Log::Warning("physics: refused a gravity that is not a finite number");
        return;
    }
    // The value is held twice, and PrepareMoves reads this copy to cancel the pull of the world's
    // one, so both must change together.
    settings_.gravity = g;
    world_->SetGravity(B(g));
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("physics: IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                     ") names a layer outside 0..31");
        return;
    }
    settings_.IgnoreLayerCollision(a, b, ignore);
    // Refilter makes Box2D put existing contacts to ShouldCollide again and look anew for pairs it
    // had refused. Without it, things already touching would keep to the old rule.
    for (auto* c : colliders_)
        if (c->layer_ == a || c->layer_ == b)
            for (auto* f : c->fixtures_) f->Refilter();
}

// ---- registration by the components ---------------------------------------------------------------

void PhysicsSystem::AddBody(Rigidbody2D* rb) {
    if (rb->system_) return;
    // One body per object: emplace leaves the first in place, and the refused one keeps a null
    // system_, so RemoveBody ignores it.
    auto [it, inserted] = bodyByObject_.emplace(rb->GetGameObject(), rb);
    if (!inserted) {
        Log::Warning(rb->Go().Path() + ": has more than one Rigidbody2D; only the first is simulated");
        return;
    }
    rb->system_ = this;
    rb->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    rb->queued_ = true;
    bodyQueue_.push_back(rb);
    needsFlush_ = true;
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
    if (rb->system_ != this) return;
    // Must go before DestroyBody queues the colliders again, or BodyFor would find this body once
    // more instead of the next one up.
    bodyByObject_.erase(rb->GetGameObject());
    if (rb->queued_) {
        std::erase(bodyQueue_, rb);
        rb->queued_ = false;
    }
    Rigidbody2D* last = bodies_.back();
    // The last body fills the gap so removal needs no shifting: taking B from [A, B, C, D] leaves
    // [A, D, C]. If D sits at another depth than B did, the parents-first order may be broken and
    // a sort is due.
    if (last->depth_ != rb->depth_) needsSort_ = true; // the list stays parents first
    bodies_[rb->index_] = last;
    last->index_ = rb->index_;
    bodies_.pop_back();
    rb->index_ = -1;
    // Needs rb->system_ no longer than this call; the colliders it queues find their new body in
    // the next Flush.
    DestroyBody(rb);
    rb->system_ = nullptr;
}

void PhysicsSystem::AddCollider(Collider2D* c) {
    if (c->system_) return;
    c->system_ = this;
    c->index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    c->built_ = false;
    // Forgetting the last complaint lets a collider that is switched on again with the same bad
    // shape warn once more.
    c->refusal_.clear();
    c->queued_ = true;
    colliderQueue_.push_back(c);
    needsFlush_ = true;
}

void PhysicsSystem::RemoveCollider(Collider2D* c) {
    if (c->system_ != this) return;
    if (c->queued_) {
        std::erase(colliderQueue_, c);
        c->queued_ = false;
    }
    Collider2D* last = colliders_.back();
    colliders_[c->index_] = last;
    last->index_ = c->index_;
    colliders_.pop_back();
    c->index_ = -1;
    // Kept because DetachFixtures clears attached_, while the Exit calls still have to name the
    // body the collider was on.
    Rigidbody2D* former = c->attached_;
    c->removing_ = true;
    DetachFixtures(c);
    c->removing_ = false;
    // Cleared before EndPairsOf calls scripts, so a listener that removes or changes this collider
    // again finds it already unregistered.
    c->system_ = nullptr;
    c->refusal_.clear();
    EndPairsOf(c, former);
}

void PhysicsSystem::AddJoint(HingeJoint2D* j) {
    if (j->system_) return;
    j->system_ = this;
    j->index_ = static_cast<int>(joints_.size());
    joints_.push_back(j);
    jointsPending_ = needsFlush_ = true;
}

void PhysicsSystem::RemoveJoint(HingeJoint2D* j) {
    if (j->system_ != this) return;
    DestroyJoint(j);
    HingeJoint2D* last = joints_.back();
    joints_[j->index_] = last;
    last->index_ = j->index_;
    joints_.pop_back();
    j->index_ = -1;
    j->system_ = nullptr;
}

// Marks the collider for rebuilding. Clearing built_ matters, because AttachCollider returns early
// for a built collider on the same body; queued_ keeps it from standing in the queue twice.
void PhysicsSystem::ColliderChanged(Collider2D* c) {
    if (c->system_ != this) return;
    c->built_ = false;
    if (!c->queued_) {
        c->queued_ = true;
        colliderQueue_.push_back(c);
    }
    needsFlush_ = true;
}

void PhysicsSystem::TriggerChanged(Collider2D* c) {
    if (c->system_ != this) return;
    // Its pairs end now (both sides hear Exit) and begin again, as the new kind, in the next step.
    Rigidbody2D* former = c->attached_;
    c->removing_ = true;
    DetachFixtures(c);
    c->removing_ = false;
    // Both sides are told since this collider stays in the world; RemoveCollider tells just the
    // surviving side.
    EndPairsOf(c, former, true);
    ColliderChanged(c);
}

// Changes the fixtures in place instead of rebuilding them, so contacts live on and no Exit or
// Enter follows from a new friction or bounciness.
void PhysicsSystem::MaterialChanged(Collider2D* c) {
    for (auto* f : c->fixtures_) {
        f->SetFriction(c->friction_);
        f->SetRestitution(c->bounciness_);
        // Touching contacts mixed the old values when they began.
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            if (ce->contact->GetFixtureA() == f || ce->contact->GetFixtureB() == f) {
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
        }
    }
}

// A changed hinge is taken down now and made anew from its current fields by the next Flush.
void PhysicsSystem::JointChanged(HingeJoint2D* j) {
    if (j->system_ != this) return;
    DestroyJoint(j);
    jointsPending_ = needsFlush_ = true;
}

// ---- bodies ---------------------------------------------------------------------------------------

Rigidbody2D* PhysicsSystem::BodyFor(GameObject* go) const {
    // The nearest registered body upwards wins, the object's own included, even if that body is
    // not in the world yet. AttachCollider then waits for it rather than falling through to a body
    // further up.
    for (GameObject* g = go; g; g = g->Parent()) {
        auto it = bodyByObject_.find(g);
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

void PhysicsSystem::CreateBody(Rigidbody2D* rb) {
    GameObject* go = rb->GetGameObject();
    Affine2 w = WorldOf(go);
    float angle = FrameAngle(w);
    if (!shape::Finite(w.t) || !std::isfinite(angle)) {
        if (!rb->placeRefused_)
            Log::Warning(go->Path() + ": Rigidbody2D stands at a position the physics world cannot hold (not finite, "
                                      "or beyond 1e6 m); it joins the world once it is moved back");
        rb->placeRefused_ = true;
        // Remembering the revision makes SyncBodiesFromTransforms retry when the transform has
        // changed, not in every step.
        rb->syncedRevision_ = go->GetTransform().Revision();
        return;
    }
    // The count includes the two static bodies made in the constructor. A refused body is tried
    // again when its transform changes.
    if (world_->GetBodyCount() >= kMaxBodies) {
        if (!warnedBodyLimit_)
            Log::Warning(go->Path() + ": Rigidbody2D stays out of the physics world: it holds its limit of " +
                         std::to_string(kMaxBodies) + " bodies (later ones are refused too, without a warning each)");
        warnedBodyLimit_ = true;
        rb->placeRefused_ = true;
        rb->syncedRevision_ = go->GetTransform().Revision();
        return;
    }
    rb->placeRefused_ = false;
    // Written as a negation so that NaN fails it too. The corrected value is stored in the
    // component, so the same warning does not return when the body is made again.
    if (!(rb->mass_ > 0) || !std::isfinite(rb->mass_)) {
        Log::Warning(go->Path() + ": Rigidbody2D mass " + std::to_string(rb->mass_) + " is not above 0 kg; 1 kg is used");
        rb->mass_ = 1;
    }
    // Box2D asserts that dampings are finite and not negative and that velocities are finite, so
    // these fields are repaired before the definition is filled.
    auto clampDamping = [&](float& v, const char* name) {
        if (v >= 0 && std::isfinite(v)) return;
        Log::Warning(go->Path() + ": Rigidbody2D " + name + " " + std::to_string(v) + " is negative; 0 is used");
        v = 0;
    };
    clampDamping(rb->drag_, "drag");
    clampDamping(rb->angularDrag_, "angularDrag");
    if (!std::isfinite(rb->gravityScale_)) rb->gravityScale_ = 1;
    if (!shape::Finite(rb->velocity_)) rb->velocity_ = Vec2(0, 0);
    if (!std::isfinite(rb->angularVelocity_)) rb->angularVelocity_ = 0;

    b2BodyDef d;
    d.type = BodyTypeOf(rb->bodyType_);
    d.position = B(w.t);
    d.angle = angle;
    d.linearVelocity = B(rb->velocity_);
    // The component holds degrees per second and Box2D wants radians: 180 becomes about 3.14.
    d.angularVelocity = rb->angularVelocity_ * kDegToRad;
    d.linearDamping = rb->drag_;
    d.angularDamping = rb->angularDrag_;
    d.gravityScale = rb->gravityScale_;
    d.fixedRotation = rb->freezeRotation_;
    d.enabled = rb->simulated_;
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&d);
    rb->syncedRevision_ = go->GetTransform().Revision();
    // The synced fields hold the pose on which body and transform last agreed.
    // FinishMovesAndWriteBack compares against them to find bodies that moved.
    rb->syncedPosition_ = w.t;
    rb->syncedAngle_ = angle;
    TakeTransformShape(rb, w);
    int depth = DepthOf(go);
    if (depth != rb->depth_ || bodies_.size() > 1) needsSort_ = true;
    rb->depth_ = depth;
    // There are no fixtures yet, so this gives the authored mass with the stand-alone inertia;
    // AttachCollider works it out again as shapes arrive.
    ApplyMass(rb);

    // Colliders of this object and of children without a body of their own now belong here.
    std::function<void(GameObject*)> claim = [&](GameObject* g) {
        // The walk stops at a child that has a registered body, since everything below it belongs
        // to that body. The colliders queued here are attached in the collider pass of the same
        // Flush.
        for (auto* c : g->GetComponents<Collider2D>()) ColliderChanged(c);
        for (std::size_t i = 0; i < g->ChildCount(); ++i) {
            GameObject* ch = g->Child(i);
            if (!bodyByObject_.count(ch)) claim(ch);
        }
    };
    claim(go);
    // Hinges that were waiting for this body can now be tried.
    jointsPending_ = needsFlush_ = true;
}

void PhysicsSystem::DestroyBody(Rigidbody2D* rb) {
    b2Body* body = rb->body_;
    if (!body) return;
    // A body that comes back later carries on from here.
    rb->velocity_ = V(body->GetLinearVelocity());
    rb->angularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
    for (b2JointEdge* je = body->GetJointList(); je;) {
        b2Joint* joint = je->joint;
        // Read before the joint is destroyed, because the edge is part of the joint's memory.
        je = je->next;
        auto* h = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
        // Goes through DestroyJoint so the hinge's own pointer is cleared as well.
        if (h && h->joint_ == joint) DestroyJoint(h);
        else world_->DestroyJoint(joint);
    }
    jointsPending_ = needsFlush_ = true;
    // Its colliders look for a body again before the next step (the next one up, or static).
    auto attached = rb->colliders_;
    rb->body_ = nullptr; // so detaching does not work out masses for a body about to go
    for (auto* c : attached) {
        if (!c->fixtures_.empty()) {
            // removing_ is not set here, so the contact ends are applied to the pairs at once.
            // Such a pair stays entered without contacts: the next step sends Exit, or carries on
            // with Stay if the colliders touch again on their new body.
            for (auto* f : c->fixtures_) body->DestroyFixture(f);
            c->fixtures_.clear();
        }
        c->attached_ = nullptr;
        ColliderChanged(c);
    }
    rb->colliders_.clear();
    world_->DestroyBody(body);
}

void PhysicsSystem::ApplyMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // The authored mass is the mass; the shapes only say where it sits and how it is spread.
    float area = 0;
    b2Vec2 centre(0, 0);
    float inertia = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData md;
        f->GetMassData(&md);
        area += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData md;
    md.mass = rb->mass_;
    float iCentre;
    if (area > 0) {
        centre *= 1.0f / area;
        iCentre = (inertia - area * b2Dot(centre, centre)) * (rb->mass_ / area);
    } else {
        // Nothing with area (no colliders, triggers or edges only): it turns like a 0.1 m disc.
        centre.SetZero();
        // Half of mass times radius squared, with 0.1 squared being 0.01: a 2 kg body gets 0.01 kg
        // m².
        iCentre = 0.5f * rb->mass_ * 0.01f;
    }
    // Box2D asserts a positive inertia about the centre for a body free to turn. The floor grows
    // with the centre's distance, because taking away the large offset term costs float precision.
    iCentre = std::max(iCentre, 1e-6f * rb->mass_ * (1.0f + b2Dot(centre, centre)));
    md.center = centre;
    // SetMassData expects the inertia about the body origin and takes the offset part off itself.
    md.I = iCentre + rb->mass_ * b2Dot(centre, centre);
    b->SetMassData(&md);
}

void PhysicsSystem::TakeTransformShape(Rigidbody2D* rb, const Affine2& world) {
    const Transform& t = rb->GetGameObject()->GetTransform();
    Quat r = t.Rotation();
    // With x and y of the quaternion near zero the object turns about the view axis alone, and
    // WriteTransform can use its exact path.
    rb->flatRotation_ = std::abs(r.x) < 1e-6f && std::abs(r.y) < 1e-6f;
    if (rb->flatRotation_) {
        // A mirrored y axis puts the body's angle half a turn from the rotation's.
        float z = 2.0f * std::atan2(r.z, r.w);
        // Rounding to whole multiples of π removes noise: a difference of 3.1415 counts as exactly
        // π, one of 0.0001 as 0.
        rb->mirrorOffset_ = std::round(WrapRadians(FrameAngle(world) - z) / kPi) * kPi;
    }
    rb->worldZ_ = t.Position().z;
}

void PhysicsSystem::WriteTransform(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    GameObject* go = rb->GetGameObject();
    Transform& t = go->GetTransform();
    if (GameObject* parent = go->Parent()) {
        // Under a parent squashed to nothing there is no local placement that gives this pose.
        const Mat4& pm = parent->GetTransform().LocalToWorld();
        if (std::abs(glm::determinant(glm::mat3(pm))) < 1e-12f) return;
    }
    // Placed by a script (or carried by a parent) since it was last looked at: look again.
    if (t.Revision() != rb->syncedRevision_) TakeTransformShape(rb, WorldOf(go));
    Vec2 p = V(b->GetPosition());
    float angle = b->GetAngle();
    // A turn about the view axis only is written exactly, so nothing drifts over a long run; any
    // other rotation is turned about the world's view axis by what the body turned.
    Quat q;
    if (rb->flatRotation_) {
        // The half-angle quaternion straight from Box2D's cosine and sine (no trigonometry: this
        // runs for every moving body in every step). Turning by half a turn more flips both.
        const b2Rot& r = b->GetTransform().q;
        float c = r.c, sn = r.s;
        if (rb->mirrorOffset_ != 0) c = -c, sn = -sn;
        // Half-angle formulas: w = sqrt((1 + c) / 2) and z = s / (2w). For a quarter turn c = 0
        // and s = 1, so both are 0.7071. Near a half turn w goes to 0 and the division would blow
        // up, so that quaternion is written out. The max guards the root against a cosine rounded
        // slightly below -1.
        float w = std::sqrt(std::max(0.0f, 0.5f * (1 + c)));
        q = w > 1e-4f ? Quat(w, 0, 0, sn / (2 * w)) : Quat(0, 0, 0, 1);
    } else {
        // Adds just the turn since the last sync, which is why syncedAngle_ must be brought up to
        // date with each write.
        q = glm::angleAxis(angle - rb->syncedAngle_, Vec3(0, 0, 1)) * t.Rotation();
    }
    // Turning about the world's view axis never changes depth, so the z taken earlier still holds.
    t.SetPositionAndRotation(Vec3(p.x, p.y, rb->worldZ_), q);
    // Setting the transform changes its revision. Storing the new one keeps the next sync from
    // taking this write for a script's move.
    rb->syncedRevision_ = t.Revision();
    rb->syncedPosition_ = p;
    rb->syncedAngle_ = angle;
    // Its colliders moved with it, not on it: nothing of theirs to rebuild.
    for (auto* c : rb->colliders_) c->syncedRevision_ = c->GetGameObject()->GetTransform().Revision();
}

// ---- colliders ------------------------------------------------------------------------------------

void PhysicsSystem::AttachCollider(Collider2D* c) {
    // Finds the collider's body, works out its placement relative to that body and makes one
    // fixture for each piece of its shape. It may be called for a collider that is already built
    // and still in place, which then costs next to nothing.
    GameObject* go = c->GetGameObject();
    Rigidbody2D* target = BodyFor(go);
    if (target && !target->body_) {
        // Its body is not in the world (yet); the collider waits for it.
        DetachFixtures(c);
        c->syncedRevision_ = go->GetTransform().Revision();
        return;
    }
    if (c->built_ && target == c->attached_) return;
    DetachFixtures(c);
    c->attached_ = target;
    if (target) target->colliders_.push_back(c);
    // Without a body the frame is the identity, so toBody_ is the world placement, matching
    // staticBody_ at the origin.
    Affine2 frame = target ? FrameOf(target->GetGameObject()) : Affine2();
    c->toBody_ = frame.Inverse() * WorldOf(go);
    c->syncedRevision_ = go->GetTransform().Revision();
    c->layer_ = go->Layer();
    // Set before the shape is judged, so a refused shape is not tried again until a change clears
    // the flag.
    c->built_ = true;

    ShapePieces pieces;
    std::string problem;
    bool ok = c->toBody_.Finite() && c->BuildPieces(c->toBody_, pieces, problem);
    if (!ok) {
        if (problem.empty()) problem = "has a degenerate shape";
        // The last problem is remembered, so repeated rebuilds with the same fault warn once,
        // while a different fault is reported anew.
        if (problem != c->refusal_)
            Log::Warning(go->Path() + ": " + c->TypeName() + " " + problem + "; it is left out of the physics world");
        c->refusal_ = problem;
        return;
    }
    c->refusal_.clear();
    b2Body* body = target ? target->body_ : staticBody_;
    for (const ShapePiece& piece : pieces) {
        // These may live on the stack, because CreateFixture copies the shape.
        b2PolygonShape poly;
        b2CircleShape circle;
        b2EdgeShape edge;
        b2FixtureDef fd;
        switch (piece.kind) {
        case ShapePiece::Kind::Polygon: {
            b2Vec2 v[b2_maxPolygonVertices];
            for (int i = 0; i < piece.count; ++i) v[i] = B(piece.points[i]);
            poly.Set(v, piece.count);
            fd.shape = &poly;
            break;
        }
        case ShapePiece::Kind::Circle:
            circle.m_p = B(piece.points[0]);
            circle.m_radius = piece.radius;
            fd.shape = &circle;
            break;
        case ShapePiece::Kind::Edge:
            edge.SetTwoSided(B(piece.points[0]), B(piece.points[1]));
            fd.shape = &edge;
            break;
        }
        // Density 1 turns fixture mass into area, the weight by which ApplyMass spreads the body's
        // mass.
        fd.density = c->isTrigger_ ? 0.0f : 1.0f; // triggers do not move the centre of mass
        fd.friction = std::max(0.0f, c->friction_);
        fd.restitution = std::max(0.0f, c->bounciness_);
        fd.isSensor = c->isTrigger_;
        fd.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
        c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    // Adding a fixture with density makes Box2D work out the body's mass from its shapes, so the
    // authored mass has to be put back.
    if (target) ApplyMass(target);
}

// Takes the collider off its body and leaves it unbuilt. All its fixtures sit on one body, so the
// first one's body serves for all.
void PhysicsSystem::DetachFixtures(Collider2D* c) {
    if (!c->fixtures_.empty()) {
        b2Body* body = c->fixtures_.front()->GetBody();
        for (auto* f : c->fixtures_) body->DestroyFixture(f);
        c->fixtures_.clear();
    }
    if (Rigidbody2D* old = c->attached_) {
        std::erase(old->colliders_, c);
        c->attached_ = nullptr;
        // Box2D may have recomputed the mass from the remaining shapes. A null body_ means
        // DestroyBody is at work and the mass no longer matters.
        if (old->body_) ApplyMass(old);
    }
    c->built_ = false;
}

// ---- joints ---------------------------------------------------------------------------------------

void PhysicsSystem::TryCreateJoint(HingeJoint2D* j) {
    // Makes the Box2D joint if everything it needs is there. If a body is still missing it returns
    // quietly, and the hinge is tried again the next time joints are pending; lasting faults warn
    // once through warned_.
    if (j->joint_) return;
    GameObject* go = j->GetGameObject();
    auto it = bodyByObject_.find(go);
    if (it == bodyByObject_.end()) {
        if (!j->warned_) Log::Warning(go->Path() + ": HingeJoint2D needs a Rigidbody2D on the same object");
        j->warned_ = true;
        return;
    }
    Rigidbody2D* own = it->second;
    if (!own->body_) return; // waits for its body
    Rigidbody2D* other = j->connectedBody_.Get();
    // Get() gives null both for a body that was never set and for one that has died. The life
    // block tells them apart: without one, the hinge is meant to hold on to the world.
    bool toWorld = !j->connectedBody_.LifeBlockPtr();
    if (!other && !toWorld) return; // the connected body was destroyed: the hinge stays broken
    if (other && (other->system_ != this || !other->body_)) return; // waits for the other body
    if (other == own) {
        if (!j->warned_) Log::Warning(go->Path() + ": HingeJoint2D is connected to its own body");
        j->warned_ = true;
        return;
    }
    // Captured once, so a hinge that is taken down and made again keeps the same zero angle for
    // its limits.
    if (!j->referenceCaptured_) j->CaptureReference();

    Vec2 worldOwn = WorldOf(go).Apply(j->anchor_);
    // The anchor is given in the object's space and Box2D wants it in the body's frame, so it goes
    // through world space.
    Vec2 localB = FrameOf(go).Inverse().Apply(worldOwn);
    Vec2 localA;
    if (other) {
        Vec2 worldOther = WorldOf(other->GetGameObject()).Apply(j->connectedAnchor_);
        localA = FrameOf(other->GetGameObject()).Inverse().Apply(worldOther);
    } else {
        // Already a world point, and anchorBody_ sits unrotated at the origin, so it needs no
        // conversion.
        localA = j->connectedAnchor_;
    }
    if (!shape::Finite(localA) || !shape::Finite(localB) || !std::isfinite(j->referenceAngle_)) {
        if (!j->warned_) Log::Warning(go->Path() + ": HingeJoint2D has an anchor that is not a finite number");
        j->warned_ = true;
        return;
    }
    b2RevoluteJointDef d;
    d.bodyA = other ? other->body_ : anchorBody_;
    d.bodyB = own->body_;
    d.localAnchorA = B(localA);
    d.localAnchorB = B(localB);
    // The kept reference is brought to the turn the bodies are on now, so a body that has spun
    // round whole turns since does not start against its limits.
    float rel = d.bodyB->GetAngle() - d.bodyA->GetAngle();
    // Adds whole turns until the reference lies nearest the present angle. With a reference of 0.1
    // and rel 12.7, 12.6 / 6.283 rounds to 2, giving 12.666; the joint then starts at 0.034
    // instead of 12.6.
    d.referenceAngle = j->referenceAngle_ + 2 * kPi * std::round((rel - j->referenceAngle_) / (2 * kPi));
    bool limitsOk = std::isfinite(j->lowerAngle_) && std::isfinite(j->upperAngle_) && j->lowerAngle_ <= j->upperAngle_;
    if (j->useLimits_ && !limitsOk && !j->warned_) {
        Log::Warning(go->Path() + ": HingeJoint2D lowerAngle " + std::to_string(j->lowerAngle_) + " is above upperAngle " +
                     std::to_string(j->upperAngle_) + "; the hinge turns without limits");
        j->warned_ = true;
    }
    d.enableLimit = j->useLimits_ && limitsOk;
    d.lowerAngle = limitsOk ? j->lowerAngle_ * kDegToRad : 0;
    d.upperAngle = limitsOk ? j->upperAngle_ * kDegToRad : 0;
    d.enableMotor = j->useMotor_;
    d.motorSpeed = std::isfinite(j->motorSpeed_) ? j->motorSpeed_ * kDegToRad : 0;
    d.maxMotorTorque = std::isfinite(j->maxMotorTorque_) ? std::max(0.0f, j->maxMotorTorque_) : 0;
    d.collideConnected = j->enableCollision_;
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(j);
    j->joint_ = static_cast<b2RevoluteJoint*>(world_->CreateJoint(&d));
}

void PhysicsSystem::DestroyJoint(HingeJoint2D* j) {
    if (!j->joint_) return;
    b2Joint* joint = j->joint_;
    // Cleared before the joint goes, so the hinge does not point at freed memory.
    j->joint_ = nullptr;
    world_->DestroyJoint(joint);
}

int PhysicsSystem::WorldBodyCount() const { return world_->GetBodyCount(); }
int PhysicsSystem::WorldContactCount() const { return world_->GetContactCount(); }

// ---- keeping the world up to date -----------------------------------------------------------------

void PhysicsSystem::Flush() {
    // Bodies come first because CreateBody queues the colliders it claims, which the next block
    // then attaches; joints come last because they need both bodies.
    if (!needsFlush_) return;
    // Lowered before the work, since CreateBody raises it again. At worst the next call walks
    // empty queues.
    needsFlush_ = false;
    if (!bodyQueue_.empty()) {
        // The queue is moved out so that entries added while it is being worked through do not
        // disturb the loop.
        auto queue = std::move(bodyQueue_);
        bodyQueue_.clear();
        for (auto* rb : queue) {
            rb->queued_ = false;
            if (rb->system_ == this && !rb->body_) CreateBody(rb);
        }
    }
    if (!colliderQueue_.empty()) {
        auto queue = std::move(colliderQueue_);
        colliderQueue_.clear();
        for (auto* c : queue) {
            c->queued_ = false;
            if (c->system_ == this) AttachCollider(c);
        }
    }
    if (jointsPending_) {
        jointsPending_ = false;
        // A hinge that cannot be made stays in the list and waits for jointsPending_ to be raised
        // again.
        for (std::size_t i = 0; i < joints_.size(); ++i)
            if (!joints_[i]->joint_) TryCreateJoint(joints_[i]);
    }
}

void PhysicsSystem::SyncTransforms() {
    // Box2D's world is locked during a step and must not be changed then; the first flag stops the
    // sync from entering itself.
    if (inTransformSync_ || inStep_) return;
    inTransformSync_ = true;
    // New bodies and colliders have to exist before their transforms are compared. The second
    // Flush below handles what the comparison queued, such as the colliders of a body that came
    // back into range.
    Flush();
    SyncBodiesFromTransforms();
    // Colliders: a changed transform may mean a new body above, or a new place on the same body.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        GameObject* go = c->GetGameObject();
        if (go->Layer() != c->layer_) {
            // Stored before Refilter, because ShouldCollide reads this copy.
            c->layer_ = go->Layer();
            for (auto* f : c->fixtures_) f->Refilter();
        }
        std::uint64_t rev = go->GetTransform().Revision();
        if (rev != c->syncedRevision_) {
            c->syncedRevision_ = rev;
            Rigidbody2D* target = BodyFor(go);
            // A body whose new place was refused keeps its old shapes too.
            if (target && target->placeRefused_) continue;
            bool rebuild = !c->built_ || target != c->attached_;
            if (!rebuild && (!target || target->body_)) {
                Affine2 frame = target ? FrameOf(target->GetGameObject()) : Affine2();
                // A collider carried along by its body keeps the same relative placement and is
                // not rebuilt, which keeps its contacts. The tolerance grows with the offset: at
                // (3, 1) it is 1e-5 * 5 = 5e-5.
                Affine2 rel = frame.Inverse() * WorldOf(go);
                float tol = 1e-5f * (1.0f + std::abs(rel.t.x) + std::abs(rel.t.y));
                rebuild = !rel.NearlyEqual(c->toBody_, tol);
            }
            if (rebuild) {
                // Without this AttachCollider would return early for a collider moved on the same
                // body.
                c->built_ = false;
                AttachCollider(c);
            }
        }
    }
    Flush();
    inTransformSync_ = false;
}

// Moves each body whose transform changed since the last sync, by a script or through a parent,
// and retries bodies that were refused a place.
void PhysicsSystem::SyncBodiesFromTransforms() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* rb = bodies_[i];
        GameObject* go = rb->GetGameObject();
        std::uint64_t rev = go->GetTransform().Revision();
        b2Body* b = rb->body_;
        if (!b) {
            if (rev != rb->syncedRevision_ && !rb->queued_) CreateBody(rb); // moved back into range?
            continue;
        }
        if (rev != rb->syncedRevision_) {
            rb->syncedRevision_ = rev;
            Affine2 w = WorldOf(go);
            float angle = FrameAngle(w);
            if (!shape::Finite(w.t) || !std::isfinite(angle)) {
                if (!rb->placeRefused_)
                    Log::Warning(go->Path() + ": Rigidbody2D was moved where the physics world cannot hold it (not "
                                              "finite, or beyond 1e6 m); the body stays where it was");
                rb->placeRefused_ = true;
            } else {
                rb->placeRefused_ = false;
                TakeTransformShape(rb, w);
                float current = b->GetAngle();
                // Takes the equivalent angle nearest the body's own, so whole turns are kept for
                // its hinges. A body at 6.3 rad whose transform says 0.1 goes to about 6.383, not
                // back to 0.1.
                float next = current + WrapRadians(angle - current);
                // A transform that changed without changing this pose, by scale for example, does
                // not wake the body.
                if (V(b->GetPosition()) != w.t || next != current) {
                    b->SetTransform(B(w.t), next);
                    if (b->GetType() != b2_staticBody) b->SetAwake(true);
                }
            }
            int depth = DepthOf(go);
            if (depth != rb->depth_) {
                rb->depth_ = depth;
                needsSort_ = true;
            }
        }
        // Refreshed for unmoved bodies too, so the write-back after the step sees just what the
        // step moved.
        rb->syncedPosition_ = V(b->GetPosition());
        rb->syncedAngle_ = b->GetAngle();
    }
}

void PhysicsSystem::PrepareMoves(float dt) {
    for (auto* rb : bodies_) {
        if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) {
            // A move asked of a body that cannot move is dropped, not kept for later.
            rb->hasMove_ = rb->hasMoveRotation_ = false;
            continue;
        }
        bool dynamic = b->GetType() == b2_dynamicBody;
        // Saved because the velocity set below is a means to reach the target;
        // FinishMovesAndWriteBack puts this one back.
        rb->savedVelocity_ = V(b->GetLinearVelocity());
        rb->savedAngularVelocity_ = b->GetAngularVelocity();
        if (rb->hasMove_) {
            // The velocity that lands on the target after this step's gravity and damping.
            Vec2 need = (rb->moveTarget_ - V(b->GetPosition())) / dt;
            // Box2D adds gravity and then divides by 1 + dt * damping, so this does the reverse.
            // To rise 1 m in 0.02 s with gravity -9.81 and no damping the body needs 50 m/s, so it
            // is given 50.196 and gravity takes the surplus away.
            if (dynamic) need = need * (1 + dt * b->GetLinearDamping()) - dt * b->GetGravityScale() * settings_.gravity;
            b->SetLinearVelocity(B(need));
        }
        if (rb->hasMoveRotation_) {
            float need = (rb->moveAngle_ - b->GetAngle()) / dt;
            if (dynamic) need *= 1 + dt * b->GetAngularDamping();
            b->SetAngularVelocity(need);
        }
        b->SetAwake(true);
    }
}

void PhysicsSystem::FinishMovesAndWriteBack() {
    for (auto* rb : bodies_) {
        if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
        b2Body* b = rb->body_;
        if (b) {
            // A kinematic body is put exactly on its target, which removes rounding left by
            // dividing by dt and multiplying again. A dynamic one stays where collisions let it
            // get.
            if (b->GetType() == b2_kinematicBody)
                b->SetTransform(rb->hasMove_ ? B(rb->moveTarget_) : b->GetPosition(),
                                rb->hasMoveRotation_ ? rb->moveAngle_ : b->GetAngle());
            // The earlier velocity returns, so a move shifts the body without leaving it with the
            // speed of the move.
            if (rb->hasMove_) b->SetLinearVelocity(B(rb->savedVelocity_));
            if (rb->hasMoveRotation_) b->SetAngularVelocity(rb->savedAngularVelocity_);
        }
        rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    if (needsSort_) {
        // Parents write back before their children, so a child body's own pose wins over the
        // move its parent's write gave it.
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->depth_ < b->depth_; });
        // RemoveBody finds a body's place through index_, so the indices must follow the new
        // order.
        for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
        needsSort_ = false;
    }
    for (auto* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        // Bodies at rest are left out, so their transforms keep their revision and the next sync
        // has nothing to do for them.
        if (V(b->GetPosition()) == rb->syncedPosition_ && b->GetAngle() == rb->syncedAngle_) continue;
        WriteTransform(rb);
    }
}

// ---- the step -------------------------------------------------------------------------------------

void PhysicsSystem::PhysicsStep(float dt) {
    // Also refuses NaN. The order below matters: the sync makes sure bodies exist before moves are
    // turned into velocities, and contacts are delivered last, when transforms already show the
    // result of the step.
    if (!(dt > 0)) return;
    SyncTransforms();
    PrepareMoves(dt);
    // While this is set, OnContactEvent stores events instead of applying them, and SyncTransforms
    // returns at once.
    inStep_ = true;
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    inStep_ = false;
    FinishMovesAndWriteBack();
    if (!events_.empty()) {
        auto events = std::move(events_);
        events_.clear();
        for (auto& e : events) ApplyEvent(e);
    }
    DeliverContacts();
}

void PhysicsSystem::OnObjectDestroyed(GameObject* go) {
    // Normally OnDisable has taken everything out already; this catches what is left.
    for (auto& comp : go->Components()) {
        // The Remove methods return at once for a component that is no longer registered here.
        Component* c = comp.get();
        if (auto* col = dynamic_cast<Collider2D*>(c)) RemoveCollider(col);
        else if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) RemoveBody(rb);
        else if (auto* j = dynamic_cast<HingeJoint2D*>(c)) RemoveJoint(j);
    }
}

// ---- contacts -------------------------------------------------------------------------------------

void PhysicsSystem::OnContactEvent(const ContactEvent& e) {
    if (inStep_) events_.push_back(e);
    else ApplyEvent(e); // ends caused by our own changes between steps count at once
}

// Listeners are looked for on the collider's object and on its body's object, not on objects
// between them. The second scan is skipped when both are the same, or each listener would be told
// twice. The list is made once as the pair begins, and the Ref shows later whether a component has
// died.
void PhysicsSystem::CollectListeners(Collider2D* c, std::vector<Listener>& out) {
    auto scan = [&](GameObject* g) {
        for (auto& comp : g->Components()) {
            if (!comp->IsAlive()) continue;
            if (auto* l = dynamic_cast<ContactListener*>(comp.get())) out.push_back({Ref<Component>(comp.get()), l});
        }
    };
    scan(c->GetGameObject());
    if (c->attached_ && c->attached_->GetGameObject() != c->GetGameObject()) scan(c->attached_->GetGameObject());
}

// Gathers contacts between fixtures into one pair per two colliders. A collider of three pieces
// resting on another may have three contacts, yet there is one pair and one Enter, and the pair
// ends when its last contact is gone. No listener is called from here.
void PhysicsSystem::ApplyEvent(const ContactEvent& e) {
    Collider2D* a = e.a;
    Collider2D* b = e.b;
    Vec2 rv = e.relativeVelocity;
    // The collider made first is side A and is told first, so the order of calls does not depend
    // on where things happen to sit in memory.
    if (b->InstanceId() < a->InstanceId()) {
        std::swap(a, b);
        // The velocity is B minus A, so exchanging the sides turns its sign.
        rv = -rv;
    }
    auto it = pairIndex_.find({a, b});
    if (!e.begin) {
        // The pair was already ended, so there is nothing left to take the contact from.
        if (it == pairIndex_.end()) return;
        auto& list = pairs_[it->second].contacts;
        auto f = std::find(list.begin(), list.end(), e.contact);
        if (f != list.end()) {
            *f = list.back();
            list.pop_back();
        }
        return;
    }
    std::uint32_t slot;
    if (it == pairIndex_.end()) {
        if (!freePairs_.empty()) {
            slot = freePairs_.back();
            freePairs_.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(pairs_.size());
            pairs_.emplace_back();
        }
        Pair& p = pairs_[slot];
        p.a = a;
        p.b = b;
        p.live = true;
        p.entered = false;
        p.trigger = a->isTrigger_ || b->isTrigger_;
        p.enterVelocity = rv;
        CollectListeners(a, p.listenersA);
        CollectListeners(b, p.listenersB);
        pairIndex_.emplace(PairKey{a, b}, slot);
        ++a->pairCount_;
        ++b->pairCount_;
    } else {
        slot = it->second;
        // The first touch ended before anyone was told and a new one begins, so Enter should
        // report the new impact.
        if (!pairs_[slot].entered && pairs_[slot].contacts.empty()) pairs_[slot].enterVelocity = rv;
    }
    pairs_[slot].contacts.push_back(e.contact);
}

// Frees the slot for another pair. The index entry is erased first, as its key needs p.a and p.b;
// the raised generation makes queued calls for the old pair fail their check.
void PhysicsSystem::ReleasePair(std::uint32_t slot) {
    Pair& p = pairs_[slot];
    pairIndex_.erase(PairKey{p.a, p.b});
    --p.a->pairCount_;
    --p.b->pairCount_;
    p.live = false;
    ++p.generation;
    p.contacts.clear();
    p.listenersA.clear();
    p.listenersB.clear();
    p.a = p.b = nullptr;
    freePairs_.push_back(slot);
}

void PhysicsSystem::FillContacts(const Pair& p, const Collider2D* own, std::vector<ContactPoint2D>& out) const {
    out.clear();
    for (b2Contact* c : p.contacts) {
        if (!c->IsTouching()) continue;
        const b2Manifold* m = c->GetManifold();
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        bool ownIsA = ColliderOf(c->GetFixtureA()) == own;
        // Box2D's normal points from fixture A to fixture B, and here it should point towards the
        // caller's collider. For a box on the ground with the ground as A, (0, 1) already points
        // at the box; with the box as A, (0, -1) is turned round.
        Vec2 n = V(wm.normal) * (ownIsA ? -1.0f : 1.0f);
        for (int i = 0; i < m->pointCount; ++i)
            out.push_back({V(wm.points[i]), n, wm.separations[i], m->points[i].normalImpulse, m->points[i].tangentImpulse});
    }
}

std::span<const ContactPoint2D> Collision2D::Contacts() const {
    // Points are worked out at the first request, since a listener may not want them. They go into
    // one buffer shared by all collisions of the system, so the span holds until another collision
    // fills it.
    if (!pair_ || !system_ || !points_) return {};
    if (!filled_) {
        auto* p = static_cast<const PhysicsSystem::Pair*>(pair_);
        // The pair may have ended during the call (something destroyed): then there is nothing.
        if (p->live) system_->FillContacts(*p, ownCollider, *points_);
        else points_->clear();
        filled_ = true;
    }
    return *points_;
}

Collision2D PhysicsSystem::MakeCollision(const Pair& p, bool sideA, CallKind kind) const {
    Collision2D col;
    Collider2D* own = sideA ? p.a : p.b;
    Collider2D* other = sideA ? p.b : p.a;
    col.collider = other;
    col.gameObject = other->GetGameObject();
    col.rigidbody = other->attached_;
    col.ownCollider = own;
    col.ownRigidbody = own->attached_;
    // An ended pair has no points, and without pair_ Contacts() returns an empty span.
    if (kind == CallKind::Exit) return col;
    col.pair_ = &p;
    col.system_ = this;
    col.points_ = &scratch_;
    if (kind == CallKind::Enter) {
        // The velocity of the other collider as seen from its own side. With A at rest and B
        // arriving at (0, -5), A is told (0, -5) and B is told (0, 5).
        col.relativeVelocity = sideA ? p.enterVelocity : -p.enterVelocity;
    } else {
        auto velocity = [](const Collider2D* c) {
            b2Body* b = c->attached_ ? c->attached_->body_ : nullptr;
            // A collider without a body counts as standing still.
            return b ? V(b->GetLinearVelocity()) : Vec2(0, 0);
        };
        col.relativeVelocity = velocity(other) - velocity(own);
    }
    return col;
}

void PhysicsSystem::CallSide(std::uint32_t slot, bool sideA, CallKind kind) {
    // A listener may end this pair, and its slot may then be reused. Comparing live and generation
    // after each call tells whether `p` and its listener list still belong to the same pair.
    std::uint32_t generation = pairs_[slot].generation;
    auto stillThere = [&] { return pairs_[slot].live && pairs_[slot].generation == generation; };
    const Pair& p = pairs_[slot];
    const auto& listeners = sideA ? p.listenersA : p.listenersB;
    if (listeners.empty()) return;
    Collider2D* other = sideA ? p.b : p.a;
    Collision2D col;
    bool made = false;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        Component* comp = listeners[i].component.Get();
        // Checked before each call, as an earlier listener may have destroyed or disabled this
        // one.
        if (!comp || !comp->IsActiveAndEnabled()) continue;
        ContactListener* l = listeners[i].listener;
        if (kind == CallKind::Stay && !TakesStay(p, l)) continue;
        if (p.trigger) {
            if (kind == CallKind::Enter) l->OnTriggerEnter2D(other);
            else l->OnTriggerStay2D(other);
        } else {
            // Made when the first listener needs it and then shared by the rest of this side;
            // trigger calls do without it.
            if (!made) {
                col = MakeCollision(pairs_[slot], sideA, kind);
                made = true;
            }
            if (kind == CallKind::Enter) l->OnCollisionEnter2D(col);
            else l->OnCollisionStay2D(col);
        }
        // The call may have ended the pair (a collider destroyed or disabled): stop here then.
        if (!stillThere()) return;
    }
}

bool PhysicsSystem::TakesStay(const Pair& p, const ContactListener* l) {
    return !(p.trigger ? l->ignoresTriggerStay_ : l->ignoresCollisionStay_);
}

// Lets DeliverContacts leave out resting pairs for which no living listener takes Stay.
bool PhysicsSystem::WantsStay(const Pair& p) {
    for (const auto* side : {&p.listenersA, &p.listenersB})
        for (const Listener& l : *side)
            if (l.component.Get() && TakesStay(p, l.listener)) return true;
    return false;
}

// Works in two passes, because calls to scripts can end pairs. The first turns each pair's state
// into a queued Enter, Stay or Exit; the second checks that the pair is still the same one and
// makes the calls.
void PhysicsSystem::DeliverContacts() {
    calls_.clear();
    for (std::uint32_t slot = 0; slot < pairs_.size(); ++slot) {
        Pair& p = pairs_[slot];
        if (!p.live) continue;
        bool heard = !p.listenersA.empty() || !p.listenersB.empty();
        if (p.contacts.empty()) {
            // A pair that touched and parted before its Enter was sent is released without a word,
            // so Exit is not sent without an Enter.
            if (p.entered && heard) calls_.push_back({slot, p.generation, CallKind::Exit});
            else ReleasePair(slot);
        } else if (!p.entered) {
            if (heard) calls_.push_back({slot, p.generation, CallKind::Enter});
            else p.entered = true;
        } else if (heard && WantsStay(p)) {
            calls_.push_back({slot, p.generation, CallKind::Stay});
        }
    }
    auto calls = std::move(calls_);
    calls_.clear();
    for (const QueuedCall& q : calls) {
        Pair& p = pairs_[q.slot];
        if (!p.live || p.generation != q.generation) continue; // ended by an earlier call
        switch (q.kind) {
        case CallKind::Enter:
        case CallKind::Stay:
            if (p.contacts.empty()) continue; // a call since made them part: Exit comes next step
            // Set before the calls, so if a listener destroys a collider now, EndPairsOf knows
            // that the survivor is owed an Exit.
            if (q.kind == CallKind::Enter) p.entered = true;
            CallSide(q.slot, true, q.kind);
            if (pairs_[q.slot].live && pairs_[q.slot].generation == q.generation) CallSide(q.slot, false, q.kind);
            break;
        case CallKind::Exit: {
            if (!p.contacts.empty()) continue;
            Collider2D* a = p.a;
            Collider2D* b = p.b;
            bool trigger = p.trigger;
            // The listeners are moved out and the slot released before anyone is told, so scripts
            // run against a table that no longer holds this pair.
            auto la = std::move(p.listenersA);
            auto lb = std::move(p.listenersB);
            ReleasePair(q.slot);
            auto tell = [&](std::vector<Listener>& ls, Collider2D* own, Collider2D* other) {
                for (auto& l : ls) {
                    Component* comp = l.component.Get();
                    if (!comp || !comp->IsActiveAndEnabled()) continue;
                    if (trigger) {
                        l.listener->OnTriggerExit2D(other);
                    } else {
                        Collision2D col;
                        col.collider = other;
                        col.gameObject = other->GetGameObject();
                        col.rigidbody = other->attached_;
                        col.ownCollider = own;
                        col.ownRigidbody = own->attached_;
                        l.listener->OnCollisionExit2D(col);
                    }
                }
            };
            tell(la, a, b);
            tell(lb, b, a);
            break;
        }
        }
    }
}

// Ends all pairs of one collider at once instead of in the next step. formerBody stands in for
// attached_, which DetachFixtures has already cleared. ReleasePair lowers pairCount_, which lets
// the scan stop as soon as the collider's last pair is found.
void PhysicsSystem::EndPairsOf(Collider2D* c, Rigidbody2D* formerBody, bool bothSides) {
    if (c->pairCount_ == 0) return;
    // Holds what an Exit call needs after the pair is gone, including the listeners, which
    // ReleasePair would clear.
    struct Ending {
        Collider2D* own;
        Collider2D* other;
        std::vector<Listener> listeners;
        bool trigger;
    };
    std::vector<Ending> endings;
    for (std::uint32_t slot = 0; slot < pairs_.size() && c->pairCount_ > 0; ++slot) {
        Pair& p = pairs_[slot];
        if (!p.live || (p.a != c && p.b != c)) continue;
        bool cIsA = p.a == c;
        Collider2D* other = cIsA ? p.b : p.a;
        // Pairs that were not announced yet end silently.
        if (p.entered) {
            auto& survivor = cIsA ? p.listenersB : p.listenersA;
            if (!survivor.empty()) endings.push_back({other, c, std::move(survivor), p.trigger});
            if (bothSides) {
                auto& mine = cIsA ? p.listenersA : p.listenersB;
                if (!mine.empty()) endings.push_back({c, other, std::move(mine), p.trigger});
            }
        }
        ReleasePair(slot);
    }
    // The world is consistent again before anyone hears about it.
    for (auto& e : endings) {
        for (auto& l : e.listeners) {
            Component* comp = l.component.Get();
            if (!comp || !comp->IsActiveAndEnabled()) continue;
            if (e.trigger) {
                l.listener->OnTriggerExit2D(e.other);
            } else {
                Collision2D col;
                col.collider = e.other;
                col.gameObject = e.other->GetGameObject();
                // Only the collider being detached needs the former body; the other one is still
                // attached to its own.
                col.rigidbody = e.other == c ? formerBody : e.other->attached_;
                col.ownCollider = e.own;
                col.ownRigidbody = e.own == c ? formerBody : e.own->attached_;
                l.listener->OnCollisionExit2D(col);
            }
        }
    }
}

} // namespace sky
