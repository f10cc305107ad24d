// Particles: emission by rate and bursts, seeded repeatability, lifetime, gravity and drawing.
#include "render_fixture.hpp"

#include "engine/core/random.hpp"

using namespace sky;
using namespace skytest;

namespace {

using ParticleTest = RenderFixture;

// An emitter that starts stopped unless asked, so a test decides when particles appear. The 10 s
// lifetime outlasts the simulated time of the tests that count particles without setting their
// own.
ParticleSystem* Emitter(Engine& e, bool play = false) {
    auto* go = e.CreateGameObject("Spray");
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = play;
    if (!play) p->Stop(true); // Awake ran inside AddComponent, before the flag was set
    p->startLifetime = {10, 10};
    p->startSpeed = {1, 3};
    p->rateOverTime = 10;
    return p;
}

TEST_F(ParticleTest, RateBurstsAndCycles) {
    ParticleSystem* p = Emitter(*engine);
    p->duration = 1;
    p->looping = true;
    p->bursts = {ParticleBurst{0, 5, 1, 0}, ParticleBurst{0.5f, 3, 2, 0.25f}};
    p->Play();
    // 50 steps of 0.02 s make exactly the 1 s duration.
    for (int i = 0; i < 50; ++i) p->Simulate(0.02f); // one cycle
    // 10 from the rate, 5 at the start, 3 at 0.5 s and 3 at 0.75 s.
    EXPECT_EQ(p->ParticleCount(), 21);
    for (int i = 0; i < 50; ++i) p->Simulate(0.02f); // the second cycle fires the bursts again
    EXPECT_EQ(p->ParticleCount(), 42);

    p->looping = false;
    p->Stop(true);
    p->Play();
    // Twice the duration, yet the count ends at one cycle's 21: nothing is emitted after the end,
    // and Stop(true) dropped the earlier 42, which would otherwise still be alive.
    for (int i = 0; i < 100; ++i) p->Simulate(0.02f);
    EXPECT_FALSE(p->IsPlaying()) << "a non-looping system stops after its duration";
    EXPECT_EQ(p->ParticleCount(), 21);
    // Emit works on a stopped system too, but only up to maxParticles: 21 + 4 fits, and the next 4
    // are turned away with the cap at 25.
    p->Emit(4);
    EXPECT_EQ(p->ParticleCount(), 25);
    p->maxParticles = 25;
    p->Emit(4);
    EXPECT_EQ(p->ParticleCount(), 25);
}

TEST_F(ParticleTest, SeededRunsRepeatAndLifetimeEnds) {
    // Seeds the shared generator before the emitter exists, so that every draw of a run follows
    // from the seed. The particles are copied out before their system is destroyed, and destroying
    // it keeps the runs apart.
    auto run = [&](std::uint64_t seed) {
        Random::InitState(seed);
        ParticleSystem* p = Emitter(*engine);
        p->shape = ParticleShape::Circle;
        p->startLifetime = {0.5f, 1.5f};
        p->Play();
        for (int i = 0; i < 30; ++i) p->Simulate(0.02f);
        auto out = p->Particles();
        engine->DestroyImmediate(&p->Go());
        return out;
    };
    auto a = run(42), b = run(42), c = run(43);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool same = true, differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        same &= a[i].position == b[i].position && a[i].lifetime == b[i].lifetime;
        // Another seed gives other lifetimes, so c may hold fewer particles than a; one differing
        // position is enough.
        if (i < c.size()) differs |= a[i].position != c[i].position;
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);

    ParticleSystem* p = Emitter(*engine);
    p->startLifetime = {0.3f, 0.3f};
    p->Emit(5);
    // The system is stopped, but Simulate still ages its particles: at 0.2 s all five live, at 0.4
    // s they are past 0.3 and gone.
    p->Simulate(0.2f);
    EXPECT_EQ(p->ParticleCount(), 5);
    p->Simulate(0.2f);
    EXPECT_EQ(p->ParticleCount(), 0);
    p->startLifetime = {0, 0}; // a rain cloud switched off: new drops vanish at once
    p->Emit(5);
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(ParticleTest, ConeGravityAndWorldSpace) {
    ParticleSystem* p = Emitter(*engine);
    p->shape = ParticleShape::Cone;
    p->angle = 10;
    p->radius = 0;
    p->startSpeed = {5, 5};
    p->Emit(50);
    for (auto& q : p->Particles()) {
        // The cone opens along +y. At speed 5 and 10 degrees, y is at least 5 * cos 10, about
        // 4.92, and x at most 5 * sin 10, about 0.87; the extra 0.01 degree leaves room for
        // rounding.
        EXPECT_GT(q.velocity.y, 5 * std::cos(10.01f * 3.14159265f / 180));
        EXPECT_LE(std::abs(q.velocity.x), 5 * std::sin(10.01f * 3.14159265f / 180));
    }
    p->Clear();
    p->gravityModifier = 1;
    p->startSpeed = {0, 0};
    p->Emit(1);
    // One second in 50 steps from rest, so the speed reached equals the gravity itself.
    for (int i = 0; i < 50; ++i) p->Simulate(0.02f);
    EXPECT_NEAR(p->Particles()[0].velocity.y, -9.81f, 1e-3f);

    // World simulation: particles stay where they were born when the emitter moves.
    p->Clear();
    p->gravityModifier = 0;
    p->simulationSpace = ParticleSpace::World;
    p->GetTransform().SetPosition({3, 0, 0});
    p->Emit(1);
    // Start speed and gravity are both zero, so only following the emitter could take the particle
    // away from x = 3.
    p->GetTransform().SetPosition({-3, 0, 0});
    p->Simulate(0.02f);
    EXPECT_NEAR(p->Particles()[0].position.x, 3, 1e-4f);
}

TEST_F(ParticleTest, DrawsTintedDotsOverLifetime) {
    OrthoCamera();
    ParticleSystem* p = Emitter(*engine);
    p->startSpeed = {0, 0};
    p->startSize = {1, 1};
    // With no radius and no speed the dot stays at the origin, which is the centre pixel (160, 90)
    // read below.
    p->radius = 0;
    p->colorOverLifetime = {ColorKey{0, {1, 0, 0, 1}}, ColorKey{1, {0, 0, 1, 1}}};
    p->Emit(1);
    Draw();
    Rgba c = Pixel(160, 90);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.b, 40);
    // 5 s of a 10 s life is halfway between the two keys: (0.5, 0, 0.5), or about 128 in red and
    // blue.
    p->Simulate(5); // half its life: between red and blue
    Draw();
    c = Pixel(160, 90);
    EXPECT_NEAR(c.r, 128, 12);
    EXPECT_NEAR(c.b, 128, 12);
}

} // namespace
