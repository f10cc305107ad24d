#pragma once
// Particles: sprays, sparks, puffs, rain and fireworks. Simulated every frame in game time (they
// stand still at time scale 0), drawn as tinted pictures (or round dots without a picture). Random
// values come from the engine's seeded source, so a headless run with a seed repeats exactly.
//
// Shapes lie in the object's x-y plane: a Cone emits along the object's local +y, spread by up to
// `angle` degrees either side, from a line 2 x `radius` wide across it; a Circle emits outwards
// from a random point of a disc of `radius` (or of its rim with `emitFromEdge`); a Point emits
// from the origin in a random direction.
#include "engine/render/draw.hpp"

#include <vector>

namespace sky {

enum class ParticleShape { Point, Circle, Cone };
SKY_ENUM(ParticleShape, {"Point", 0}, {"Circle", 1}, {"Cone", 2})
enum class ParticleSpace { Local, World };
SKY_ENUM(ParticleSpace, {"Local", 0}, {"World", 1})

/// `count` particles at `time` seconds into each cycle of the system, repeated `cycles` times
/// `interval` seconds apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};
struct ColorKey {
    float t = 0; // 0..1 of a particle's life
    Color color{1, 1, 1, 1};
};
struct FloatKey {
    float t = 0;
    float value = 1;
};

class ParticleSystem : public Renderer {
public:
    // Main ----------------------------------------------------------------------------------
    float duration = 5;         // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;       // seconds before emission starts after Play
    Vec2 startLifetime{5, 5};   // seconds, random in [x, y]
    Vec2 startSpeed{5, 5};      // world units per second
    Vec2 startSize{1, 1};       // world units
    Vec2 startRotation{0, 0};   // degrees about z
    Vec2 angularVelocity{0, 0}; // degrees per second
    Color startColor{1, 1, 1, 1};
    /// When set, each particle's start colour is a random mix of startColor and startColor2.
    bool randomColor = false;
    Color startColor2{1, 1, 1, 1};
    float gravityModifier = 0;  // multiples of 9.81 units/s^2 downwards
    float drag = 0;             // fraction of speed lost per second
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    // Emission ------------------------------------------------------------------------------
    float rateOverTime = 10;    // particles per second
    std::vector<ParticleBurst> bursts;

    // Shape ---------------------------------------------------------------------------------
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;           // cone half-angle, degrees
    float radius = 1;
    bool emitFromEdge = false;

    // Over lifetime (multiplying the start values; empty lists change nothing) ---------------
    std::vector<ColorKey> colorOverLifetime;
    std::vector<FloatKey> sizeOverLifetime;

    AssetPath texture;          // empty: soft round dots

    static void Reflect(FieldList<ParticleSystem>& f);

    // Control -------------------------------------------------------------------------------
    /// Starts (or resumes) emitting from the beginning of a cycle.
    void Play();
    /// Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    /// Emits `n` particles at once, whether playing or not.
    void Emit(int n);
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    /// Playing or still has particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float PlaybackTime() const { return cycleTime_; }
    /// Advances the simulation by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    struct Particle {
        Vec3 position;  // world space, or the object's local space in Local simulation
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float spin = 0;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    void Draw(DrawList& out) override;
    void WorldBounds(Vec3& min, Vec3& max) const override;

private:
    void Spawn();
    Vec3 ToWorld(const Vec3& p) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;   // fractional particles owed by the rate
    std::vector<int> burstFired_; // cycles fired per burst in this cycle
};

} // namespace sky
