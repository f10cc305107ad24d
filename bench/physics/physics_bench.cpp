// Our physics step against a bare Box2D world built with the same bodies, side by side.
//
// The world: a walled floor, 1,000 dynamic bodies of 1 kg (boxes and circles) dropped onto it in a
// grid, and 10 chains of 20 hinged links hanging from fixed points beside the pile. Each run builds
// the world, lets it run untimed (so the pile has formed and contacts are many), then times 100 more
// steps of 0.02 s. The counters show both worlds doing the same work (awake bodies, contacts). Ours goes through Engine::Frame: FixedUpdate hooks, transform sync both ways
// and contact calls (one body in ten listens for its collisions) are all included.
//
// Two cases each: everything kept awake, timed while the pile is still tumbling in (the cost while
// things move), and with sleeping allowed, timed after 10 s of settling (what a level mostly looks
// like: most bodies at rest, the chains still swinging).
//
// Run: physics_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

using namespace sky;

namespace {

constexpr int kBodies = 1000;
constexpr int kChains = 10;
constexpr int kLinks = 20;
constexpr int kWarmSteps = 100;
constexpr int kSettleSteps = 500;
constexpr int kTimedSteps = 100;
constexpr float kStep = 0.02f;

// The shared layout: where body i stands, whether it is a box, and where the chains hang.
Vec2 BodyAt(int i) { return {-20.0f + (i % 40) * 1.0f, 1.0f + (i / 40) * 1.0f}; }
bool IsBox(int i) { return i % 2 == 0; }
Vec2 ChainTop(int c) { return {30.0f + c * 1.5f, 25.0f}; }
Vec2 LinkAt(int c, int l) { return ChainTop(c) + Vec2(0, -0.25f - 0.5f * l); }

struct Listener : Component, ContactListener {
    int calls = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++calls; }
    void OnCollisionStay2D(const Collision2D& c) override { ++calls;
        (void)c; }
    void OnCollisionExit2D(const Collision2D&) override { ++calls; }
};

// ---- ours -----------------------------------------------------------------------------------------

struct OurWorld {
    explicit OurWorld(bool sleeping) {
        Log::SetEcho(false);
        RegisterPhysicsComponents();
        PhysicsSettings s;
        s.allowSleeping = sleeping;
        engine.AddSystem(std::make_unique<PhysicsSystem>(engine, s));
        auto wall = [&](const char* name, Vec2 centre, Vec2 size) {
            GameObject* go = engine.CreateGameObject(name);
            go->GetTransform().SetPosition(Vec3(centre, 0));
            go->AddComponent<BoxCollider2D>()->SetSize(size);
        };
        wall("floor", {0, -0.5f}, {60, 1});
        wall("left", {-22, 20}, {1, 40});
        wall("right", {22, 20}, {1, 40});
        for (int i = 0; i < kBodies; ++i) {
            GameObject* go = engine.CreateGameObject("body");
            go->GetTransform().SetPosition(Vec3(BodyAt(i), 0));
            go->AddComponent<Rigidbody2D>();
            if (IsBox(i)) go->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f});
            else go->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
            if (i % 10 == 0) go->AddComponent<Listener>();
        }
        for (int c = 0; c < kChains; ++c) {
            Rigidbody2D* above = nullptr;
            for (int l = 0; l < kLinks; ++l) {
                GameObject* go = engine.CreateGameObject("link");
                go->GetTransform().SetPosition(Vec3(LinkAt(c, l), 0));
                auto* rb = go->AddComponent<Rigidbody2D>();
                go->AddComponent<BoxCollider2D>()->SetSize({0.1f, 0.5f});
                auto* h = go->AddComponent<HingeJoint2D>();
                h->SetAnchor({0, 0.25f});
                if (above) h->SetConnectedBody(above);
                above = rb;
            }
            // A push so the chains swing rather than hang still.
            above->SetVelocity({3, 0});
        }
    }
    void Step() { engine.Frame(kStep); }
    b2World& World() { return PhysicsSystem::Find(engine)->NativeWorld(); }
    Engine engine;
};

// ---- bare Box2D -----------------------------------------------------------------------------------

struct BareWorld {
    explicit BareWorld(bool sleeping) : world(b2Vec2(0, -9.81f)) {
        world.SetAllowSleeping(sleeping);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        auto wall = [&](Vec2 centre, Vec2 size) {
            b2PolygonShape box;
            box.SetAsBox(size.x / 2, size.y / 2, b2Vec2(centre.x, centre.y), 0);
            ground->CreateFixture(&box, 0);
        };
        wall({0, -0.5f}, {60, 1});
        wall({-22, 20}, {1, 40});
        wall({22, 20}, {1, 40});
        auto dynamicAt = [&](Vec2 p) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position.Set(p.x, p.y);
            d.angularDamping = 0.05f;
            return world.CreateBody(&d);
        };
        for (int i = 0; i < kBodies; ++i) {
            b2Body* b = dynamicAt(BodyAt(i));
            if (IsBox(i)) {
                b2PolygonShape box;
                box.SetAsBox(0.4f, 0.4f);
                b->CreateFixture(&box, 1.0f / (0.8f * 0.8f))->SetFriction(0.4f); // 1 kg, as ours
            } else {
                b2CircleShape circle;
                circle.m_radius = 0.4f;
                b->CreateFixture(&circle, 1.0f / (b2_pi * 0.4f * 0.4f))->SetFriction(0.4f);
            }
        }
        b2BodyDef anchorDef;
        b2Body* anchor = world.CreateBody(&anchorDef);
        for (int c = 0; c < kChains; ++c) {
            b2Body* above = anchor;
            for (int l = 0; l < kLinks; ++l) {
                Vec2 p = LinkAt(c, l);
                b2Body* b = dynamicAt(p);
                b2PolygonShape box;
                box.SetAsBox(0.05f, 0.25f);
                b->CreateFixture(&box, 1.0f / (0.1f * 0.5f))->SetFriction(0.4f);
                b2RevoluteJointDef j;
                j.Initialize(above, b, b2Vec2(p.x, p.y + 0.25f));
                world.CreateJoint(&j);
                above = b;
            }
            above->SetLinearVelocity(b2Vec2(3, 0));
        }
    }
    void Step() { world.Step(kStep, 8, 3); }
    b2World& World() { return world; }
    b2World world;
};

template <class World> void Run(benchmark::State& state) {
    bool sleeping = state.range(0) != 0;
    // Resting takes longer to reach: the pile falls for 10 s before the timed steps.
    int warm = sleeping ? kSettleSteps : kWarmSteps;
    double box2dMs = 0; // Box2D's own timing of its steps, to tell our share from the world's
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>(sleeping);
        for (int i = 0; i < warm; ++i) w->Step();
        state.ResumeTiming();
        for (int i = 0; i < kTimedSteps; ++i) {
            w->Step();
            box2dMs += w->World().GetProfile().step;
        }
        state.PauseTiming();
        // Both worlds should be doing the same work: compare how much is still moving and touching.
        int awake = 0;
        for (b2Body* b = w->World().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
        state.counters["awake"] = benchmark::Counter(awake);
        state.counters["contacts"] = benchmark::Counter(w->World().GetContactCount());
        w.reset();
        state.ResumeTiming();
    }
    state.counters["box2d_ms"] = benchmark::Counter(box2dMs / state.iterations());
}

void BM_Bare(benchmark::State& state) { Run<BareWorld>(state); }
void BM_Ours(benchmark::State& state) { Run<OurWorld>(state); }

// Interleaved, so that both see the same state of a noisy machine. Arg: 0 = kept awake, 1 = sleeping
// allowed. One iteration is 100 steps.
BENCHMARK(BM_Bare)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bare)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
