#pragma once
// The physics piece's part of the frame: it owns the Box2D world and steps it.
//
// Install once per engine, after RegisterPhysicsComponents():
//     engine.AddSystem(std::make_unique<sky::PhysicsSystem>(engine));            // ProjectSettings.json
//     engine.AddSystem(std::make_unique<sky::PhysicsSystem>(engine, settings));  // given settings
//
// Each physics step (PhysicsStep, after the components' FixedUpdate calls and the routines waiting
// for the step):
//   1. new, re-enabled and re-parented bodies, colliders and hinges join the world;
//   2. transforms that scripts moved since the last step move their bodies; colliders whose
//      placement on their body changed are rebuilt; layer changes take effect;
//   3. MovePosition / MoveRotation turn into the velocity that reaches the target in this step;
//   4. the Box2D step (its callbacks only record what began and ended);
//   5. bodies that moved write their pose back to their transforms (not counted as script moves);
//   6. contact and trigger calls (see contact.hpp for the rules).
//
// OnObjectDestroyed drops whatever the object still had in the world. The system never calls the
// render piece: the debug view is drawn into whatever DrawList the renderer passes to DrawDebug.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_settings.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
class b2Joint;
class b2World;

namespace sky {

struct Affine2;
class Collider2D;
class DrawList;
class HingeJoint2D;
class Rigidbody2D;

class PhysicsSystem final : public EngineSystem {
public:
    /// Most bodies one world holds (the system's own two included). A body beyond it stays out of
    /// the world (one warning per world), as a body placed where the world cannot hold it does,
    /// and is tried again when its transform moves.
    static constexpr int kMaxBodies = 4000;
    /// Most contacts the world keeps at once. A heap of overlapping bodies makes a contact for
    /// every pair (1,000 bodies in one spot: half a million, seconds per step); beyond this limit
    /// new pairs are not made to touch (one warning per world) until contacts end.
    static constexpr int kMaxContacts = 20000;

    /// Settings from the resource folder's ProjectSettings.json.
    explicit PhysicsSystem(Engine& engine);
    PhysicsSystem(Engine& engine, const PhysicsSettings& settings);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;

    /// The physics system installed in `engine`, or nullptr.
    static PhysicsSystem* Find(Engine& engine);

    // Engine calls ------------------------------------------------------------------------------
    void PhysicsStep(float dt) override;
    void OnObjectDestroyed(GameObject* go) override;

    // World settings ----------------------------------------------------------------------------
    const PhysicsSettings& Settings() const { return settings_; }
    Vec2 Gravity() const { return settings_.gravity; }
    void SetGravity(Vec2 gravity);
    /// Takes effect for touching pairs in the next step (they end with Exit calls).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const { return !settings_.LayersCollide(layerA, layerB); }

    // Queries (Physics2D forwards here) ---------------------------------------------------------
    Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask);
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask);
    Collider2D* OverlapCircle(Vec2 centre, float radius, std::uint32_t layerMask);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, std::uint32_t layerMask);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask);

    /// Brings the world up to date with what scripts changed since the last step (steps 1 and 2
    /// above). Queries call it; so may tools.
    void SyncTransforms();

    /// Outlines of every collider (solid ones green, dynamic brighter than static, sleeping ones
    /// grey, triggers orange) and every hinge (blue), as thin untextured quads.
    void DrawDebug(DrawList& out) const;

    // Inspection ------------------------------------------------------------------------------
    std::size_t BodyCount() const { return bodies_.size(); }
    /// Bodies in the Box2D world (the system's two own included; refused bodies are not) and the
    /// contacts it keeps, touching or not: what the limits above count.
    int WorldBodyCount() const;
    int WorldContactCount() const;
    std::size_t ColliderCount() const { return colliders_.size(); }
    /// Touching collider pairs that are being followed for contact calls.
    std::size_t PairCount() const { return pairIndex_.size(); }
    /// The Box2D world, for the engine's own tools and benchmarks.
    b2World& NativeWorld() { return *world_; }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    class Callbacks;

    // Registration by the components (OnEnable / OnDisable).
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    void AddJoint(HingeJoint2D* j);
    void RemoveJoint(HingeJoint2D* j);
    void ColliderChanged(Collider2D* c);   // shape fields or trigger flag changed
    void TriggerChanged(Collider2D* c);
    void MaterialChanged(Collider2D* c);   // friction or bounciness
    void JointChanged(HingeJoint2D* j);    // anchors or connected body: make it again
    void ApplyMass(Rigidbody2D* rb);
    void WriteTransform(Rigidbody2D* rb);  // body pose -> transform, now
    void TakeTransformShape(Rigidbody2D* rb, const Affine2& world);

    // World upkeep.
    void Flush();
    void CreateBody(Rigidbody2D* rb);
    void DestroyBody(Rigidbody2D* rb);
    Rigidbody2D* BodyFor(GameObject* go) const;
    void AttachCollider(Collider2D* c);
    void DetachFixtures(Collider2D* c);
    void ApplyFilter(Collider2D* c);
    void TryCreateJoint(HingeJoint2D* j);
    void DestroyJoint(HingeJoint2D* j);
    void SyncBodiesFromTransforms();
    void PrepareMoves(float dt);
    void FinishMovesAndWriteBack();

    // Contacts.
    struct ContactEvent {
        Collider2D* a;
        Collider2D* b;
        b2Contact* contact;
        Vec2 relativeVelocity; // b's linear velocity minus a's
        bool begin;
    };
    struct Listener {
        Ref<Component> component;
        ContactListener* listener;
    };
    struct Pair {
        Collider2D* a = nullptr; // the older of the two (smaller InstanceId)
        Collider2D* b = nullptr;
        std::vector<b2Contact*> contacts; // touching Box2D contacts between their fixtures
        std::vector<Listener> listenersA, listenersB;
        Vec2 enterVelocity{0, 0}; // b's linear velocity minus a's when the first contact began
        std::uint32_t generation = 0;
        bool live = false;
        bool trigger = false;
        bool entered = false; // Enter has been delivered
    };
    struct PairKey {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& k) const {
            auto h = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(h ^ (reinterpret_cast<std::uintptr_t>(k.b) + (h << 6) + (h >> 2)));
        }
    };
    enum class CallKind { Enter, Stay, Exit };
    struct QueuedCall {
        std::uint32_t slot;
        std::uint32_t generation;
        CallKind kind;
    };
    void OnContactEvent(const ContactEvent& e); // from the Box2D callbacks
    void ApplyEvent(const ContactEvent& e);
    void ReleasePair(std::uint32_t slot);
    void DeliverContacts();
    void CallSide(std::uint32_t slot, bool sideA, CallKind kind);
    /// Ends every pair `c` is in: the other side hears Exit (and `c`'s side too with bothSides).
    /// `formerBody` is the body `c` belonged to, for the Collision2D the other side is given.
    void EndPairsOf(Collider2D* c, Rigidbody2D* formerBody, bool bothSides = false);
    static void CollectListeners(Collider2D* c, std::vector<Listener>& out);
    Collision2D MakeCollision(const Pair& p, bool sideA, CallKind kind) const;
    /// Whether any listener of the pair still takes Stay calls (see ContactListener).
    static bool WantsStay(const Pair& p);
    static bool TakesStay(const Pair& p, const ContactListener* l);
    friend struct Collision2D;
    void FillContacts(const Pair& p, const Collider2D* own, std::vector<ContactPoint2D>& out) const;

    Engine& engine_;
    PhysicsSettings settings_;
    std::unique_ptr<Callbacks> callbacks_;
    std::unique_ptr<b2World> world_;
    b2Body* staticBody_ = nullptr; // carries every collider that has no body above it
    b2Body* anchorBody_ = nullptr; // the fixed point hinges without a connected body hang from

    std::vector<Rigidbody2D*> bodies_;     // enabled bodies (made or waiting to be made)
    std::vector<Collider2D*> colliders_;   // enabled colliders
    std::vector<HingeJoint2D*> joints_;    // enabled hinges
    std::unordered_map<const GameObject*, Rigidbody2D*> bodyByObject_;
    std::vector<Rigidbody2D*> bodyQueue_;
    std::vector<Collider2D*> colliderQueue_;
    bool jointsPending_ = false;
    bool needsFlush_ = false;
    bool needsSort_ = false;
    bool warnedBodyLimit_ = false;
    bool warnedContactLimit_ = false;
    bool inStep_ = false;
    bool inTransformSync_ = false;

    std::vector<ContactEvent> events_; // recorded during the Box2D step
    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> freePairs_;
    std::unordered_map<PairKey, std::uint32_t, PairKeyHash> pairIndex_;
    std::vector<QueuedCall> calls_;
    mutable std::vector<ContactPoint2D> scratch_; // contact points of the Enter or Stay call being made
};

} // namespace sky
