/*
 * Emits, moves and draws particles. Play resets the cycle, and each Simulate step first ages and
 * moves the living, then spends the same time on emission by rate and by bursts. New particles
 * come from Spawn, which applies the cap and picks random start values. Draw turns the survivors
 * into one triangle list, applying the over-lifetime curves there, so the stored particles keep
 * their start size and colour. In Local space positions become world positions only for drawing
 * and bounds.
 */
#include "engine/render/particle_system.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

// Data-file forms: a burst {"time", "count", "cycles", "interval"}; keys {"t", "color"} and
// {"t", "value"}. Missing members keep their defaults.
template <> struct Codec<ParticleBurst> {
    static const char* Kind() { return "burst"; }
    static void Read(const Json& j, ParticleBurst& v, LoadContext& ctx) {
        if (!j.is_object()) throw FieldError("expected {\"time\", \"count\", \"cycles\", \"interval\"}, got " + JsonTypeName(j));
        // Members may come in any order, and an unknown name is refused, so a misspelt one is not
        // silently dropped.
        for (auto& [k, val] : j.items()) {
            if (k == "time") Codec<float>::Read(val, v.time, ctx);
            else if (k == "count") Codec<int>::Read(val, v.count, ctx);
            else if (k == "cycles") Codec<int>::Read(val, v.cycles, ctx);
            else if (k == "interval") Codec<float>::Read(val, v.interval, ctx);
            else throw FieldError("a burst has no \"" + k + "\"");
        }
        if (v.count < 0) throw FieldError("a burst's count cannot be negative");
    }
    static Json Write(const ParticleBurst& v, SaveContext&) {
        return Json{{"time", v.time}, {"count", v.count}, {"cycles", v.cycles}, {"interval", v.interval}};
    }
};
// Unlike a burst, a key must have both its members; others are ignored.
template <> struct Codec<ColorKey> {
    static const char* Kind() { return "colorKey"; }
    static void Read(const Json& j, ColorKey& v, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("t") || !j.contains("color"))
            throw FieldError("expected {\"t\": number, \"color\": colour}, got " + JsonTypeName(j));
        Codec<float>::Read(j["t"], v.t, ctx);
        Codec<Color>::Read(j["color"], v.color, ctx);
    }
    static Json Write(const ColorKey& v, SaveContext& ctx) { return Json{{"t", v.t}, {"color", Codec<Color>::Write(v.color, ctx)}}; }
};
template <> struct Codec<FloatKey> {
    static const char* Kind() { return "floatKey"; }
    static void Read(const Json& j, FloatKey& v, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("t") || !j.contains("value"))
            throw FieldError("expected {\"t\": number, \"value\": number}, got " + JsonTypeName(j));
        Codec<float>::Read(j["t"], v.t, ctx);
        Codec<float>::Read(j["value"], v.value, ctx);
    }
    static Json Write(const FloatKey& v, SaveContext&) { return Json{{"t", v.t}, {"value", v.value}}; }
};

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Takes the ends in either order. Equal ends use up no random number, so a fixed value leaves the
// seeded sequence where it was.
float RangeOf(const Vec2& r) { return r.x == r.y ? r.x : Random::Range(std::min(r.x, r.y), std::max(r.x, r.y)); }

// Keys must be in ascending t. Before the first key and after the last, the end value holds. With
// 1 at t = 0.2 and 3 at t = 0.6, t = 0.3 gives f = 0.25 and the value 1.5. Two keys sharing a t
// make a jump.
template <class K, class V, class Mix> V Sample(const std::vector<K>& keys, float t, V fallback, Mix mix, V K::*val) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return keys.front().*val;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            float f = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
            return mix(keys[i - 1].*val, keys[i].*val, f);
        }
    return keys.back().*val;
}

Color MixColor(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

// Settings only: the particles, cycle time and burst counters are run state and are not listed.
void ParticleSystem::Reflect(FieldList<ParticleSystem>& f) {
    f.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("angularVelocity", &ParticleSystem::angularVelocity)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("randomColor", &ParticleSystem::randomColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("angle", &ParticleSystem::angle)
        .Field("radius", &ParticleSystem::radius)
        .Field("emitFromEdge", &ParticleSystem::emitFromEdge)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("texture", &ParticleSystem::texture);
    ReflectRenderer(f);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Does nothing while already playing, so a repeated call does not restart the cycle. After a Stop
// it begins again from zero, start delay included, and leaves living particles alone.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    delayLeft_ = startDelay;
    emitCarry_ = 0;
    burstFired_.assign(bursts.size(), 0);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Goes through Spawn, so maxParticles still applies and the surplus is dropped.
void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) Spawn();
}

Vec3 ParticleSystem::ToWorld(const Vec3& p) const {
    if (simulationSpace == ParticleSpace::World) return p;
    return Vec3(GetTransform().LocalToWorld() * Vec4(p, 1));
}

void ParticleSystem::Spawn() {
    // A negative maximum counts as zero. Leaving here uses up no random numbers.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vec3 pos(0), dir(0, 1, 0);
    switch (shape) {
    case ParticleShape::Point: {
        float a = Random::Range(0.0f, 360.0f) * kDegToRad;
        dir = Vec3(std::cos(a), std::sin(a), 0);
        break;
    }
    case ParticleShape::Circle: {
        float a = Random::Range(0.0f, 360.0f) * kDegToRad;
        // sqrt keeps the points evenly spread over the disc rather than bunched at its centre.
        float r = emitFromEdge ? radius : radius * std::sqrt(Random::Value());
        dir = Vec3(std::cos(a), std::sin(a), 0);
        pos = dir * r;
        break;
    }
    case ParticleShape::Cone: {
        float a = Random::Range(-angle, angle) * kDegToRad;
        // Zero degrees is straight up the local y axis; positive angles lean towards -x, so 90
        // gives (-1, 0).
        dir = Vec3(-std::sin(a), std::cos(a), 0);
        // From the edge means one of the two ends of the line, with even chances.
        pos = Vec3(emitFromEdge ? (Random::Value() < 0.5f ? -radius : radius) : Random::Range(-radius, radius), 0, 0);
        break;
    }
    }
    float speed = RangeOf(startSpeed);
    // In World space the emitter's transform is applied once, at birth, so moving the object later
    // leaves the particle's path alone. In Local space the particle travels with the object.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = RangeOf(startLifetime);
    p.size = RangeOf(startSize);
    p.rotation = RangeOf(startRotation);
    p.spin = RangeOf(angularVelocity);
    p.color = randomColor ? MixColor(startColor, startColor2, Random::Value()) : startColor;
    // A zero lifetime (a rain cloud switched off) means the particle is gone before it is seen.
    if (p.lifetime <= 0) return;
    particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    // A zero step, as at time scale 0, changes nothing, not even a burst due at time 0.
    if (dt <= 0) return;
    // Age and move what is alive first, so particles born this step start where they were born.
    Vec3 gravity(0, -9.81f * gravityModifier, 0);
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0) {
        // Gravity points down in the world, whatever the emitter's turn.
        gravity = GetTransform().InverseTransformDirection(gravity);
    }
    // The share of speed kept this step: drag 2 over 0.1 s keeps 0.8. Over a full second the sum
    // would be -1, and the clamp stops the particle instead of sending it backwards.
    float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // The dead go before emission so that their places under maxParticles are free for this step's
    // births.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Tested after the movement, so a stopped system still plays out its living particles.
    if (!playing_) return;
    float step = dt;
    if (delayLeft_ > 0) {
        // The delay takes its share of the step and the rest still emits: 0.03 s left in a 0.05 s
        // step leaves 0.02 s.
        float used = std::min(delayLeft_, step);
        delayLeft_ -= used;
        step -= used;
        if (step <= 0) return;
    }
    float len = duration > 0 ? duration : 0.0f;
    // Splits the step where a cycle ends. With a duration of 1 and the cycle at 0.9, a step of
    // 0.25 runs as 0.1 and then, if looping, 0.15 of the next cycle. A duration of zero or less
    // has no cycle end, so the whole step is one chunk.
    while (step > 0 && playing_) {
        float left = len - cycleTime_;
        float chunk = len > 0 ? std::min(step, left) : step;
        float to = cycleTime_ + chunk;
        // Fractions carry over between steps: 10 per second over 0.25 s owes 2.5, so two are born
        // and 0.5 waits.
        emitCarry_ += rateOverTime * chunk;
        // The small allowance keeps float sums (50 x 0.02 s x 10/s = 9.99999) from losing a particle.
        int n = static_cast<int>(emitCarry_ + 1e-4f);
        emitCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) Spawn();
        // `bursts` is public and can change size during play; the counters must match it before
        // they are indexed below.
        if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), 0);
        for (std::size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& bu = bursts[b];
            int cycles = std::max(1, bu.cycles);
            // A loop, because one long chunk can hold several repeats. With time 0.5 and interval
            // 0.1 the third firing is at 0.7. The counter is what stops a burst from firing twice
            // in a cycle.
            while (burstFired_[b] < cycles) {
                float at = bu.time + bu.interval * static_cast<float>(burstFired_[b]);
                // Due inside this chunk; the chunk that ends the cycle also takes a burst at its end.
                bool due = at < to || (to >= len && at <= len);
                if (!due) break;
                Emit(bu.count);
                ++burstFired_[b];
            }
        }
        cycleTime_ = to;
        step -= chunk;
        // The small tolerance ends the cycle even when float sums stop just short of its length.
        if (len > 0 && cycleTime_ >= len - 1e-7f) {
            if (looping) {
                // Starting over also rearms the bursts; whatever is left of the step goes on into
                // the new cycle.
                cycleTime_ = 0;
                burstFired_.assign(bursts.size(), 0);
            } else {
                // Ends the loop too, so the rest of the step emits nothing. The time rests at the
                // full length for PlaybackTime.
                playing_ = false;
                cycleTime_ = len;
            }
        }
        if (len <= 0) break;
    }
}

void ParticleSystem::Draw(DrawList& out) {
    if (particles_.empty()) return;
    TexturePtr tex = texture.path.empty() ? nullptr : TextureCache::Instance().Get(texture.path);
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    const Transform& t = GetTransform();
    bool local = simulationSpace == ParticleSpace::Local;
    // Local particles grow with the object, by the larger of its x and y scales, so they keep
    // their proportions under uneven scaling.
    float scale = local ? std::max(std::abs(t.LossyScale().x), std::abs(t.LossyScale().y)) : 1.0f;
    // Four corners per picture, or a centre and eight rim points per dot.
    v.reserve(particles_.size() * (tex ? 4 : 9));
    for (const Particle& p : particles_) {
        float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        Color tint = Sample(colorOverLifetime, life, Color{1, 1, 1, 1}, MixColor, &ColorKey::color);
        float sizeMul = Sample(sizeOverLifetime, life, 1.0f, [](float a, float b, float f) { return a + (b - a) * f; },
                               &FloatKey::value);
        Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        // Skipped before any vertex is added, so `base` below still matches the list.
        if (c.a <= 0) continue;
        float half = p.size * sizeMul * scale * 0.5f;
        if (half <= 0) continue;
        Vec3 centre = local ? ToWorld(p.position) : p.position;
        float rot = p.rotation * kDegToRad;
        // The picture's half axes, turned by the particle's own rotation; ay is ax turned a
        // quarter. With no rotation and half = 0.5 they are (0.5, 0) and (0, 0.5), which puts the
        // corners 0.5 either side of the centre.
        Vec3 ax(std::cos(rot) * half, std::sin(rot) * half, 0), ay(-ax.y, ax.x, 0);
        // Indices count from the start of the shared list, so each particle offsets its own by the
        // vertices already there.
        int base = static_cast<int>(v.size());
        if (tex) {
            v.push_back({centre - ax - ay, c, {0, 0}});
            v.push_back({centre + ax - ay, c, {1, 0}});
            v.push_back({centre + ax + ay, c, {1, 1}});
            v.push_back({centre - ax + ay, c, {0, 1}});
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            // A soft dot: an opaque centre fading to a clear rim, eight segments round.
            v.push_back({centre, c, {0, 0}});
            Color rim{c.r, c.g, c.b, 0};
            for (int k = 0; k < 8; ++k) {
                float a = static_cast<float>(k) * (3.14159265f / 4.0f);
                v.push_back({centre + Vec3(std::cos(a) * half, std::sin(a) * half, 0), rim, {0, 0}});
            }
            // The remainder closes the ring: at k = 7 the triangle joins the centre, rim point 8
            // and rim point 1.
            for (int k = 0; k < 8; ++k) idx.insert(idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % 8});
        }
    }
    out.AddTriangles(tex, v, idx);
}

void ParticleSystem::WorldBounds(Vec3& mn, Vec3& mx) const {
    Vec3 origin = GetTransform().Position();
    // The emitter's position is always inside the box, and is the whole box when there are no
    // particles.
    mn = mx = origin;
    bool local = simulationSpace == ParticleSpace::Local;
    for (const Particle& p : particles_) {
        Vec3 w = local ? ToWorld(p.position) : p.position;
        float h = p.size; // generous: size over lifetime rarely grows past 2x
        // Widened in x and y only, because the pictures lie flat in that plane.
        mn = glm::min(mn, w - Vec3(h, h, 0));
        mx = glm::max(mx, w + Vec3(h, h, 0));
    }
}

} // namespace sky
