// A rescue on the island ex1 without rendering: the line helicopter hovering over the sea with its
// rope let down, every dinosaur the shipped ex1 holds, and a 20-link chain hanging beside the
// helicopter that the helicopter keeps bumping into. Two measurements:
//
//   BM_RescueFrame      the game's whole frame (Engine::Frame(1/60): input, physics, every update,
//                       tweens, animation, UI, silent audio) over 1,200 frames after a warm-up;
//                       median and p95 per frame from the per-frame samples.
//   BM_PhysicsVsBox2D   the same live world cloned into a fresh b2World (bodies, fixtures, joints),
//                       then 500 steps of each, alternating one step of ours (PhysicsSystem's
//                       PhysicsStep: transform sync, moves, the Box2D step, write-back, contact
//                       calls) with one bare b2World::Step; medians per step and their ratio.
//
// Both start from a fresh engine in every repetition; building and flying into place is not timed.
// Run: rescue_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/camera.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/setup/setup.hpp"

#include "bench_game.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
constexpr int kWarmFrames = 120;
constexpr int kTimedFrames = 1200;
constexpr int kTimedSteps = 500;
constexpr int kChainLinks = 20;
constexpr float kLinkLength = 0.5f;
// Where the helicopter hovers: over the sea before the first sea stack, more than 3 m (the distance
// at which a waiting dinosaur calls for help) from the dinosaurs on the rocks either side, so no
// rescue starts and the scene stays the same one through every run.
const sky::Vec3 kHover(27.5f, 6, 0);
// The chain hangs from a point above the sea a little to the right of the hover point, so the
// helicopter's wobble takes it into the links.
const sky::Vec2 kChainTop(kHover.x + 2.2f, kHover.y + 7.5f);

using bench_game::RegisterOnce;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}
double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

/// The hanging chain: a kinematic anchor (the parent, carrying the Rope that draws the links as one
/// line) and 20 dynamic links under it, each hinged to the one above, the first to the anchor.
sky::Json ChainJson() {
    sky::Json links = sky::Json::array();
    for (int i = 0; i < kChainLinks; ++i) {
        std::string above = i == 0 ? "" : "link" + std::to_string(i - 1);
        sky::Json body = {{"type", "Rigidbody2D"}, {"mass", 0.2}, {"angularDrag", 0.05}};
        sky::Json box = {{"type", "BoxCollider2D"}, {"size", {0.12, kLinkLength}}};
        sky::Json hinge = {{"type", "HingeJoint2D"},
                           {"connectedBody", {{"ref", above}}},
                           {"anchor", {0, kLinkLength / 2}}};
        links.push_back({{"name", "link" + std::to_string(i)},
                         {"position", {0, -kLinkLength / 2 - kLinkLength * static_cast<float>(i), 0}},
                         {"components", sky::Json::array({body, box, hinge})}});
    }
    sky::Json anchor = {{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}};
    sky::Json rope = {{"type", "Rope"},
                      {"UseLineRenderer", true},
                      {"Width", 0.15},
                      {"RopeMaterial", "Textures/helicopters/shared/rope_link.svg"}};
    return {{"name", "Chain"},
            {"position", {kChainTop.x, kChainTop.y, 0}},
            {"components", sky::Json::array({anchor, rope})},
            {"children", links}};
}

std::string LastErrors() {
    std::string out;
    for (const auto& line : sky::Log::Last(20))
        if (line.level == sky::LogLevel::Error) out += " | " + line.text;
    return out;
}

/// One game put together as the app does, flown into place with the rope down and the chain hung.
struct RescueRun {
    std::unique_ptr<sky::Engine> engine;
    sky::Ref<helicopterMove> heli;
    sky::Ref<sky::GameObject> chain;
    int dinosaurs = 0;
    bool fingerDown = false;
    double wobbleClock = 0;
    std::string error;

    bool Fail(std::string why) {
        error = why + LastErrors();
        return false;
    }

    void Push(sky::InputEvent::Type type, sky::Vec2 at) {
        sky::InputEvent ev;
        ev.type = type;
        ev.time = sky::Time::UnscaledTime();
        ev.position = at;
        engine->Input().Push(ev);
    }

    /// The finger on the screen where the world point `w` is now (the camera follows the helicopter).
    bool FingerAt(const sky::Vec3& w) {
        sky::Camera* cam = sky::Camera::Main();
        if (!cam) return false;
        sky::Vec3 s = cam->WorldToScreenPoint(w);
        sky::Vec2 input = cam->InputFromScreenPoint(sky::Vec2(s.x, s.y));
        Push(fingerDown ? sky::InputEvent::Type::Move : sky::InputEvent::Type::Down, input);
        fingerDown = true;
        return true;
    }

    /// A child's finger held about the hover point: it wanders a couple of metres, so the
    /// helicopter keeps swaying into the chain and out again. Moved every 0.1 s, as a touch screen
    /// reports it.
    void Wobble(int frame) {
        wobbleClock += kFrame;
        if (frame % 6 != 0) return;
        double t = wobbleClock;
        FingerAt(kHover + sky::Vec3(static_cast<float>(1.2 + 1.6 * std::sin(t * 1.7)),
                                    static_cast<float>(1.0 * std::cos(t * 1.1)), 0));
    }

    /// A sideways shove to the bottom link, every other second one way then the other.
    void PushChain(int frame) {
        if (frame % 120 != 0 || !chain || chain->ChildCount() == 0) return;
        if (auto* rb = chain->Child(chain->ChildCount() - 1)->GetComponent<sky::Rigidbody2D>())
            rb->SetVelocity(sky::Vec2((frame / 120) % 2 ? -4.0f : 4.0f, 0));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    template <class F> bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            engine->Frame(kFrame);
        }
        return done();
    }

    bool Build() {
        RegisterOnce();
        sky::Log::Reset();
        sky::Random::InitState(1);
        std::string setupError;
        engine = bench_game::NewEngine(nullptr, setupError); // no renderer: the game's own work only
        if (!engine) return Fail("setup: " + setupError);
        if (auto* data = App::MgrData()) data->chooseHelicopter = "helicopter-line1";
        else return Fail("no MgrData after setup");
        if (!engine->LoadSceneNow("ex1")) return Fail("ex1 did not load");
        engine->ForEachObject([&](sky::GameObject* go) { dinosaurs += IDragonHelper::Of(go) != nullptr; });

        // Take-off: one tap, as a child starts the level.
        Frames(30);
        Push(sky::InputEvent::Type::Down, {640, 250});
        Frames(12);
        Push(sky::InputEvent::Type::Up, {640, 250});
        ILevel* level = ILevel::Current();
        if (!level) return Fail("ex1 has no level controller");
        heli = level->GetHelicopter();
        if (!heli) return Fail("ex1 placed no helicopter");
        if (!RunUntil([&] { return heli && heli->state == helicopterState::fly; }, 10))
            return Fail("the helicopter did not take off");

        // Out over the sea to the hover point, the finger held on it.
        auto near = [&](float d) {
            if (!heli) return false;
            sky::Vec3 p = heli->GetTransform().Position();
            return std::hypot(p.x - kHover.x, p.y - kHover.y) < d;
        };
        bool there = false;
        for (int i = 0; i < 60 * 20 && !there; ++i) {
            if (i % 6 == 0 && !FingerAt(kHover)) return Fail("no main camera");
            engine->Frame(kFrame);
            there = near(1.5f);
        }
        if (!there) return Fail("the helicopter did not reach the hover point over the sea");

        // The rope let down as a waiting dinosaur asks for it.
        auto* rope = dynamic_cast<IHingeJointMoveOne*>(heli->hingeJointMoveOne.Get());
        if (!rope) return Fail("helicopter-line1 has no single winch rope (is HingeJointMoveOne registered?)");
        rope->setDrag(15, 2);
        rope->restoreSpeed = 5;
        rope->isRestore = true;
        heli->StartRoutine(rope->HingeJoint2DRestore(8));
        for (int i = 0; i < 60 * 10 && rope->isRestore; ++i) {
            if (i % 6 == 0) FingerAt(kHover);
            engine->Frame(kFrame);
            if (!heli) return Fail("the helicopter went away while the rope came down");
        }
        if (rope->isRestore) return Fail("the rope was not down after 10 s");

        // The chain beside it, given a shove.
        sky::GameObject* c = engine->InstantiateJson(ChainJson(), "rescue_bench chain");
        if (!c) return Fail("the chain did not build");
        chain = c;
        if (c->ChildCount() != kChainLinks) return Fail("the chain has " + std::to_string(c->ChildCount()) + " links");
        PushChain(0);

        // Warm-up: the helicopter swaying, the chain swinging.
        for (int i = 0; i < kWarmFrames; ++i) {
            Wobble(i);
            engine->Frame(kFrame);
        }
        if (sky::Log::Count(sky::LogLevel::Error) != 0) return Fail("errors while setting up");
        return true;
    }

    bool StillFlying() const { return heli && heli->state == helicopterState::fly && chain; }
};

// ---- a bare Box2D copy of the live world -----------------------------------------------------------

/// Our world filters contacts by the 32-layer matrix in a contact filter and leaves the fixtures'
/// own filter data alone. A bare world has only Box2D's 16 category bits, so every layer in use gets
/// one bit and its mask says which layers it meets; that is the same decision in Box2D's own terms.
struct LayerBits {
    std::unordered_map<int, std::uint16_t> bit;
    std::unordered_map<int, std::uint16_t> mask;
    std::string error;

    LayerBits(b2World& world, const sky::PhysicsSettings& settings) {
        std::vector<int> used;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                int layer = LayerOf(f);
                if (layer >= 0 && std::find(used.begin(), used.end(), layer) == used.end()) used.push_back(layer);
            }
        if (used.size() > 16) {
            error = std::to_string(used.size()) + " layers in use: more than Box2D's 16 category bits";
            return;
        }
        for (std::size_t i = 0; i < used.size(); ++i) bit[used[i]] = static_cast<std::uint16_t>(1u << i);
        for (int a : used) {
            std::uint16_t m = 0;
            for (int b : used)
                if (settings.LayersCollide(a, b)) m |= bit[b];
            mask[a] = m;
        }
    }
    static int LayerOf(b2Fixture* f) {
        auto* c = reinterpret_cast<sky::Collider2D*>(f->GetUserData().pointer);
        return c ? c->Go().Layer() : -1;
    }
    b2Filter For(b2Fixture* f) const {
        b2Filter out; // a fixture without a collider meets everything, as our filter lets it
        int layer = LayerOf(f);
        if (layer >= 0) {
            out.categoryBits = bit.at(layer);
            out.maskBits = mask.at(layer);
        }
        return out;
    }
};

struct BareCopy {
    std::unique_ptr<b2World> world;
    std::unordered_map<const b2Body*, b2Body*> bodyMap;
    std::string error;

    // Box2D puts a new body, fixture or joint at the head of its list, so the copies are made in
    // reverse list order: the copy's lists then run in the original's order, and so do its islands.
    BareCopy(b2World& src, const sky::PhysicsSettings& settings) {
        LayerBits layers(src, settings);
        if (!layers.error.empty()) {
            error = layers.error;
            return;
        }
        world = std::make_unique<b2World>(src.GetGravity());
        world->SetAllowSleeping(src.GetAllowSleeping());
        world->SetWarmStarting(src.GetWarmStarting());
        world->SetContinuousPhysics(src.GetContinuousPhysics());
        world->SetSubStepping(src.GetSubStepping());

        std::vector<b2Body*> bodies;
        for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
            b2Body* o = *it;
            b2BodyDef d;
            d.type = o->GetType();
            d.position = o->GetPosition();
            d.angle = o->GetAngle();
            d.linearVelocity = o->GetLinearVelocity();
            d.angularVelocity = o->GetAngularVelocity();
            d.linearDamping = o->GetLinearDamping();
            d.angularDamping = o->GetAngularDamping();
            d.allowSleep = o->IsSleepingAllowed();
            d.awake = o->IsAwake();
            d.fixedRotation = o->IsFixedRotation();
            d.bullet = o->IsBullet();
            d.enabled = o->IsEnabled();
            d.gravityScale = o->GetGravityScale();
            b2Body* copy = world->CreateBody(&d);
            std::vector<b2Fixture*> fixtures;
            for (b2Fixture* f = o->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
            for (auto fi = fixtures.rbegin(); fi != fixtures.rend(); ++fi) {
                b2Fixture* f = *fi;
                b2FixtureDef fd;
                fd.shape = f->GetShape(); // CreateFixture copies the shape
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.isSensor = f->IsSensor();
                fd.filter = layers.For(f);
                copy->CreateFixture(&fd);
            }
            // Our mass is authored on the body, not taken from the shapes' density.
            if (d.type == b2_dynamicBody) {
                b2MassData m;
                o->GetMassData(&m);
                copy->SetMassData(&m);
            }
            bodyMap[o] = copy;
        }

        std::vector<b2Joint*> joints;
        for (b2Joint* j = src.GetJointList(); j; j = j->GetNext()) joints.push_back(j);
        for (auto it = joints.rbegin(); it != joints.rend(); ++it) {
            b2Joint* j = *it;
            if (j->GetType() != e_revoluteJoint) {
                error = "a joint of Box2D type " + std::to_string(j->GetType()) + " that the copy does not make";
                return;
            }
            auto* r = static_cast<b2RevoluteJoint*>(j);
            b2RevoluteJointDef jd;
            jd.bodyA = bodyMap.at(r->GetBodyA());
            jd.bodyB = bodyMap.at(r->GetBodyB());
            jd.localAnchorA = r->GetLocalAnchorA();
            jd.localAnchorB = r->GetLocalAnchorB();
            jd.referenceAngle = r->GetReferenceAngle();
            jd.enableLimit = r->IsLimitEnabled();
            jd.lowerAngle = r->GetLowerLimit();
            jd.upperAngle = r->GetUpperLimit();
            jd.enableMotor = r->IsMotorEnabled();
            jd.motorSpeed = r->GetMotorSpeed();
            jd.maxMotorTorque = r->GetMaxMotorTorque();
            jd.collideConnected = r->GetCollideConnected();
            world->CreateJoint(&jd);
        }
    }
};

struct WorldCounts {
    int bodies = 0, awake = 0, contacts = 0, touching = 0, joints = 0;
};
WorldCounts Count(b2World& w) {
    WorldCounts c;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        ++c.bodies;
        c.awake += b->IsAwake() && b->GetType() != b2_staticBody;
    }
    for (b2Contact* k = w.GetContactList(); k; k = k->GetNext()) {
        ++c.contacts;
        c.touching += k->IsTouching();
    }
    c.joints = w.GetJointCount();
    return c;
}

void SetWorldCounters(benchmark::State& state, const std::string& prefix, const WorldCounts& c) {
    state.counters[prefix + "awake"] = c.awake;
    state.counters[prefix + "contacts"] = c.contacts;
    state.counters[prefix + "touching"] = c.touching;
}

void SceneCounters(benchmark::State& state, RescueRun& run) {
    auto* phys = sky::PhysicsSystem::Find(*run.engine);
    state.counters["dinosaurs"] = run.dinosaurs;
    // Any dinosaur that left "idle" means a rescue ran during the measurement: a different scene.
    int called = 0;
    run.engine->ForEachObject([&](sky::GameObject* go) {
        if (IDragonHelper* d = IDragonHelper::Of(go)) called += d->getCurrentFSMName() != "idle";
    });
    state.counters["dinosaurs_not_idle"] = called;
    state.counters["rigidbodies"] = static_cast<double>(phys->BodyCount());
    state.counters["colliders"] = static_cast<double>(phys->ColliderCount());
    WorldCounts c = Count(phys->NativeWorld());
    state.counters["b2_bodies"] = c.bodies;
    state.counters["b2_joints"] = c.joints;
}

// ---- the benchmarks ---------------------------------------------------------------------------------

// The timed calls sit in functions of their own so a profiler can be told to count only them
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*').
[[gnu::noinline]] double TimedFrame(sky::Engine& engine) {
    auto t0 = Clock::now();
    engine.Frame(kFrame);
    return Micros(t0, Clock::now());
}

/// One step of ours, then one of the bare copy; microseconds of each.
[[gnu::noinline]] std::pair<double, double> StepBoth(sky::PhysicsSystem& ours, b2World& bare, int vel, int pos) {
    auto t0 = Clock::now();
    ours.PhysicsStep(kStep);
    auto t1 = Clock::now();
    bare.Step(kStep, vel, pos);
    auto t2 = Clock::now();
    return {Micros(t0, t1), Micros(t1, t2)};
}

void BM_RescueFrame(benchmark::State& state) {
    RescueRun run;
    if (!run.Build()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(kTimedFrames);
    int frame = kWarmFrames;
    b2World& world = sky::PhysicsSystem::Find(*run.engine)->NativeWorld();
    double awakeSum = 0, touchingSum = 0;
    for (auto _ : state) {
        // The finger and the shove are the player's doing, not the frame's: queued outside the timing.
        run.Wobble(frame);
        run.PushChain(frame);
        ++frame;
        double us = TimedFrame(*run.engine);
        samples.push_back(us);
        state.SetIterationTime(us * 1e-6);
        // How busy the world is, averaged over the timed frames (a snapshot at the end can catch
        // the chain between two bumps).
        WorldCounts c = Count(world);
        awakeSum += c.awake;
        touchingSum += c.touching;
    }
    if (!run.StillFlying()) {
        state.SkipWithError("the helicopter stopped flying or the chain went away during the timed frames");
        return;
    }
    if (sky::Log::Count(sky::LogLevel::Error) != 0) {
        state.SkipWithError(("errors during the timed frames" + LastErrors()).c_str());
        return;
    }
    state.counters["median_us"] = Median(samples);
    state.counters["p95_us"] = Percentile(samples, 0.95);
    state.counters["max_us"] = *std::max_element(samples.begin(), samples.end());
    state.counters["awake_mean"] = awakeSum / static_cast<double>(samples.size());
    state.counters["touching_mean"] = touchingSum / static_cast<double>(samples.size());
    SceneCounters(state, run);
    SetWorldCounters(state, "", Count(sky::PhysicsSystem::Find(*run.engine)->NativeWorld()));
    state.SetLabel("ex1, helicopter-line1, rope down, 20-link chain, no rendering");
}

void BM_PhysicsVsBox2D(benchmark::State& state) {
    RescueRun run;
    if (!run.Build()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    sky::PhysicsSystem* phys = sky::PhysicsSystem::Find(*run.engine);
    b2World& ours = phys->NativeWorld();
    const sky::PhysicsSettings& settings = phys->Settings();
    BareCopy bare(ours, settings);
    if (!bare.error.empty()) {
        state.SkipWithError(("cannot copy the world: " + bare.error).c_str());
        return;
    }
    // The bodies the periodic shove goes to, in both worlds.
    b2Body* pushOurs = nullptr;
    if (auto* rb = run.chain->Child(kChainLinks - 1)->GetComponent<sky::Rigidbody2D>())
        for (b2Body* b = ours.GetBodyList(); b; b = b->GetNext())
            if (b->GetUserData().pointer == reinterpret_cast<std::uintptr_t>(rb)) pushOurs = b;
    if (!pushOurs) {
        state.SkipWithError("the chain's bottom link has no body in the world");
        return;
    }
    b2Body* pushBare = bare.bodyMap.at(pushOurs);
    const int vel = settings.velocityIterations, pos = settings.positionIterations;
    auto shove = [&](int step) {
        if (step % 50 != 0) return;
        b2Vec2 impulse((step / 50) % 2 ? -0.8f : 0.8f, 0);
        pushOurs->ApplyLinearImpulseToCenter(impulse, true);
        pushBare->ApplyLinearImpulseToCenter(impulse, true);
    };
    // A few untimed steps: the copy finds its contacts and warm-starts like the original.
    for (int i = 0; i < 10; ++i) {
        phys->PhysicsStep(kStep);
        bare.world->Step(kStep, vel, pos);
    }
    std::vector<double> oursUs, bareUs, oursBox2d, bareBox2d;
    int step = 0;
    for (auto _ : state) {
        shove(step++);
        auto [o, b] = StepBoth(*phys, *bare.world, vel, pos);
        oursUs.push_back(o);
        bareUs.push_back(b);
        oursBox2d.push_back(ours.GetProfile().step * 1000.0);
        bareBox2d.push_back(bare.world->GetProfile().step * 1000.0);
        state.SetIterationTime(o * 1e-6);
    }
    if (sky::Log::Count(sky::LogLevel::Error) != 0) {
        state.SkipWithError(("errors during the timed steps" + LastErrors()).c_str());
        return;
    }
    double om = Median(oursUs), bm = Median(bareUs);
    state.counters["ours_median_us"] = om;
    state.counters["bare_median_us"] = bm;
    state.counters["ratio"] = bm > 0 ? om / bm : 0;
    // Box2D's own timing of b2World::Step inside each: the rest of ours is the engine's share.
    state.counters["ours_b2step_us"] = Median(oursBox2d);
    state.counters["bare_b2step_us"] = Median(bareBox2d);
    SceneCounters(state, run);
    SetWorldCounters(state, "ours_", Count(ours));
    SetWorldCounters(state, "bare_", Count(*bare.world));
    // How far the two copies have drifted apart (the bare copy began without our contacts' cached
    // impulses, and contact order decides the small differences that a swinging chain grows).
    float apart = 0;
    for (auto& [o, b] : bare.bodyMap) apart = std::max(apart, (o->GetPosition() - b->GetPosition()).Length());
    state.counters["max_apart_m"] = apart;
    state.SetLabel("500 steps of 0.02 s, ours and bare alternating");
}

BENCHMARK(BM_RescueFrame)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsVsBox2D)->Iterations(kTimedSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
