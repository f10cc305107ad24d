/*
 * Works out where a tween stands at a given time and writes the value that belongs there. Render
 * turns the time into a loop number and a fraction, ApplyAt flips and eases the fraction, and the
 * kind's own Apply writes the result to a transform, a colour or the parts of a sequence. Render
 * calls Begin once, when the delay has passed, because Apply works from what Begin read or built.
 * User functions may end the tween while they run, so `ended` is tested again after them. A
 * sequence is itself a tween whose Apply renders its parts on its own clock.
 */
#include "engine/tween/tween_state.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky::detail {

namespace {
constexpr float kPi = 3.14159265358979f;
// What Total() answers for a tween that never ends; far beyond any game's run time.
constexpr double kForever = 1e30;

// A turn brought into (-180, 180]: the short way round.
float ShortTurn(float degrees) {
    // fmod keeps the sign of its input, so both corrections are needed: 340 becomes -20, -340
    // becomes 20 and -180 becomes 180.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
} // namespace

// ---- timing shared by every kind --------------------------------------------------------------------

bool TweenState::Alive() const {
    // Once Exists() has passed, a null object means the tween has none to watch, so it stays
    // alive; otherwise the object must be active.
    if (!Exists()) return false;
    GameObject* g = target.Get();
    return !g || g->ActiveInHierarchy();
}

// The base takes only easing and loops; kinds that support more options override this.
bool TweenState::Accepts(TweenOption o) const { return o == TweenOption::Ease || o == TweenOption::Loops; }

// Delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
double TweenState::Total() {
    if (Forever()) return kForever;
    return delay + static_cast<double>(duration) * std::max(1, loops);
}

// `begun` stays set, so a replay keeps the start value read the first time and does not repeat the
// start call.
void TweenState::Rewind() {
    loopsDone = 0;
    finished = false;
    if (begun) ApplyAt(0, 0);
}

void TweenState::ApplyAt(long loop, double fraction) {
    // The fraction is flipped before easing, so a backward loop retraces the same curve: a quarter
    // of the way in, it shows the eased value for 0.75.
    double p = Forward(loop) ? fraction : 1 - fraction;
    Apply(Evaluate(ease, static_cast<float>(p)));
}

// `t` counts from before the delay. With `calls` false only values are written and no user
// function of this tween runs. True means the tween is at its end or has been ended.
bool TweenState::Render(double t, bool calls) {
    if (t < delay) {
        // Only a sequence going backwards brings a started tween back into its delay.
        if (begun) {
            loopsDone = 0;
            finished = false;
            ApplyAt(0, 0);
        }
        return false;
    }
    if (!begun) {
        Begin();
        begun = true;
        // Distance() is known only after Begin has set both ends: 10 units at speed 4 take 2.5 s.
        // A speed of zero or less gives duration 0, which lands at once.
        if (speedBased) duration = speed > 0 ? Distance() / speed : 0;
        if (calls && onStart && !Call(onStart, "start call")) return true;
    }
    const bool forever = Forever();
    const long count = forever ? std::numeric_limits<long>::max() : std::max(1, loops);
    const double local = t - delay;
    long loop;
    double fraction;
    if (duration <= 0) {
        loop = count - 1;
        fraction = 1;
    } else {
        // With delay 0.5 and duration 2, t = 5.5 gives q = 2.5: loop 2 (the third), half way
        // through.
        double q = local / duration;
        loop = static_cast<long>(std::min(std::floor(q), 9e18));
        fraction = q - static_cast<double>(loop);
    }
    bool atEnd = false;
    // Landing exactly on the end must show the end value, not the start of one loop too many: 3
    // loops of 2 s at local time 6 give loop 3, which is pulled back to loop 2 at fraction 1.
    if (!forever && (loop >= count || (loop == count - 1 && fraction >= 1))) {
        loop = count - 1;
        fraction = 1;
        atEnd = true;
    }
    if (calls && (onLoop || kind == TweenKind::Sequence)) {
        // Each loop that ended since the last render shows its end value before its call runs (and a
        // sequence plays out every pass, so its own calls come once per pass).
        while (loopsDone < loop) {
            ApplyAt(loopsDone, 1);
            ++loopsDone;
            if (onLoop && !Call(onLoop, "loop call")) return true;
            // A sequence can be ended inside ApplyAt by one of its own calls, even when it has no
            // loop call.
            if (ended) return true;
            StartLoop(loopsDone, Forward(loopsDone));
            if (ended) return true;
        }
    }
    loopsDone = static_cast<int>(std::min<long>(loop, std::numeric_limits<int>::max()));
    // A sequence running backwards can bring a finished part back before its end; clearing the
    // flag lets it complete again on a later forward pass.
    if (!atEnd) finished = false;
    ApplyAt(loop, fraction);
    if (ended) return true;
    // `finished` lets the closing calls run once, however often the end is rendered. A part of a
    // sequence is not ended here, since a later pass may play it again.
    if (atEnd && !finished) {
        finished = true;
        loopsDone = static_cast<int>(count);
        if (calls && onLoop && !Call(onLoop, "loop call")) return true;
        // A tween of its own is over before its completion call, so the call sees it inactive and may
        // start a new tween on the same value without this one fighting it.
        if (!parent) End();
        if (calls && onComplete) Call(onComplete, "completion call");
        return true;
    }
    return atEnd;
}

void TweenState::Complete() {
    if (ended) return;
    if (!Exists()) {
        End();
        return;
    }
    // Rendering at the delay first runs Begin and the start call, and settles a speed-based
    // duration before Total() is asked for below.
    if (!begun) {
        Render(delay, true);
        if (ended) return;
    }
    if (!Forever()) {
        Render(Total(), true);
        // Render leaves a part of a sequence unended, so it is ended here.
        if (!ended) End();
        return;
    }
    // An endless tween has no last value, so it jumps to the end of the loop it is in; for a
    // backward loop that is the start value.
    ApplyAt(loopsDone, 1);
    End();
    if (onComplete) Call(onComplete, "completion call");
}

// Returns false once the tween has ended, whether by an exception, by a kill from inside `fn` or
// because its object is gone. Callers must then stop without applying anything more.
bool TweenState::Call(const std::function<void()>& fn, const char* which) {
    // A copy: the call may replace its own function through a handle while it runs.
    std::function<void()> f = fn;
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(Describe() + ": its " + which + " threw \"" + e.what() + "\"; the tween ends");
        End();
    } catch (...) {
        Log::Error(Describe() + ": its " + which + " threw; the tween ends");
        End();
    }
    // A call may destroy the very object this tween writes to.
    if (!ended && !Exists()) End();
    return !ended;
}

// True means only that nothing was thrown; the function may still have ended the tween itself.
bool GuardedValueCall(TweenState& s, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error(s.Describe() + ": its value function threw \"" + e.what() + "\"; the tween ends");
    } catch (...) {
        Log::Error(s.Describe() + ": its value function threw; the tween ends");
    }
    s.End();
    return false;
}

std::string TweenState::Describe() const {
    std::string s = std::string("Tween::") + what;
    // `bound` tells a tween that never had an object from one whose object has since been
    // destroyed.
    if (bound) {
        GameObject* g = target.Get();
        s += g ? " on \"" + g->Path() + "\"" : std::string(" on a destroyed object");
    }
    return s;
}

// ---- transforms ----------------------------------------------------------------------------------

Vec3 TransformTween::Read() const {
    // The target must exist, as it is not tested here. Complete() checks for it, and a sequence
    // checks Alive() before rendering a part.
    Transform& t = target.Get()->GetTransform();
    switch (value) {
    case TransformValue::Position: return t.Position();
    case TransformValue::LocalPosition: return t.LocalPosition();
    case TransformValue::Scale: return t.LocalScale();
    case TransformValue::Rotation: return t.EulerAngles();
    case TransformValue::LocalRotation: return t.LocalEulerAngles();
    }
    return Vec3(0);
}

void TransformTween::Write(const Vec3& v) {
    Transform& t = target.Get()->GetTransform();
    switch (value) {
    case TransformValue::Position: t.SetPosition(v); break;
    case TransformValue::LocalPosition: t.SetLocalPosition(v); break;
    case TransformValue::Scale: t.SetLocalScale(v); break;
    case TransformValue::Rotation: t.SetEulerAngles(v); break;
    case TransformValue::LocalRotation: t.SetLocalEulerAngles(v); break;
    }
}

void TransformTween::Begin() {
    Vec3 now = Read();
    Vec3 s = now, e = now;
    // With the object at 2 and 5 given, the tween runs 2 to 5; relative, 2 to 7; from, 5 to 2;
    // from and relative, 7 to 2.
    if (from) {
        s = relative ? now + given : given;
    } else {
        e = relative ? now + given : given;
    }
    bool rotation = value == TransformValue::Rotation || value == TransformValue::LocalRotation;
    for (int i = 0; i < 3; ++i) {
        if (!(mask & (1u << i))) {
            // An undriven axis starts and ends at the same value, so it adds nothing to
            // Distance().
            s[i] = e[i] = now[i];
        } else if (rotation && !relative) {
            // Angles read back in [0, 360): 350 to 10 is a turn of 20, not of 340.
            e[i] = s[i] + ShortTurn(e[i] - s[i]);
        }
    }
    start = s;
    end = e;
}

void TransformTween::Apply(float e) {
    Vec3 v = start + (end - start) * e;
    if (mask == 7) {
        Write(v);
        return;
    }
    // Undriven axes are read afresh each time, so a MoveX and a MoveY on the same object keep each
    // other's changes.
    Vec3 now = Read();
    for (int i = 0; i < 3; ++i)
        if (mask & (1u << i)) now[i] = v[i];
    Write(now);
}

float TransformTween::Distance() const { return glm::length(end - start); }

bool TransformTween::Accepts(TweenOption o) const { return o != TweenOption::OrientToPath; }

// ---- paths ---------------------------------------------------------------------------------------

void PathTween::Begin() {
    if (!relative) return;
    Transform& t = target.Get()->GetTransform();
    // The points act as offsets here. The shift changes the stored path, so it must happen once
    // only; Rewind does not run Begin again.
    path.Offset(local ? t.LocalPosition() : t.Position());
}

void PathTween::Apply(float e) {
    Transform& t = target.Get()->GetTransform();
    Vec3 p = path.At(e);
    if (local) t.SetLocalPosition(p);
    else t.SetPosition(p);
    if (!orient) return;
    Vec3 d = path.Tangent(e);
    if (d.x * d.x + d.y * d.y < 1e-12f) return; // standing still or moving straight along z: keep facing
    Quat q = QuatFromEuler(Vec3(0, 0, std::atan2(d.y, d.x) * 180.0f / kPi));
    if (local) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

bool PathTween::Accepts(TweenOption o) const { return o != TweenOption::From; }

// ---- colour --------------------------------------------------------------------------------------

void ColorTween::Begin() {
    Color now = colored->GetColor();
    auto offset = [](const Color& a, const Color& b) { return Color{a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; };
    Color s = now, e = now;
    if (alphaOnly) {
        float g = relative ? now.a + given.a : given.a;
        (from ? s : e).a = g;
    } else if (from) {
        s = relative ? offset(now, given) : given;
    } else {
        e = relative ? offset(now, given) : given;
    }
    // The ends may lie outside 0..1, as clamping waits until Apply: alpha 0.8 plus 0.5 ends at
    // 1.3, so full alpha is already reached at e = 0.4.
    start = s;
    end = e;
}

void ColorTween::Apply(float e) {
    // Overshooting easings would push channels out of 0..1, which means nothing for a colour.
    auto mix = [e](float a, float b) { return Clamp01(a + (b - a) * e); };
    if (alphaOnly) {
        // Only alpha is replaced, so a colour change made elsewhere meanwhile is kept.
        Color c = colored->GetColor();
        c.a = mix(start.a, end.a);
        colored->SetColor(c);
        return;
    }
    colored->SetColor(Color{mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b), mix(start.a, end.a)});
}

float ColorTween::Distance() const {
    return glm::length(Vec4(end.r - start.r, end.g - start.g, end.b - start.b, end.a - start.a));
}

bool ColorTween::Accepts(TweenOption o) const {
    return o != TweenOption::OrientToPath && o != TweenOption::SpeedBased;
}

// ---- shake and punch -------------------------------------------------------------------------------

void ShakeTween::Begin() {
    start = target.Get()->GetTransform().LocalPosition();
    // Ten shakes a second for 1 s make 10 segments and 11 offsets. The first and last stay zero,
    // so the shake leaves from and returns to the start; the minimum of 2 guarantees one real
    // offset between them. All offsets are drawn here, so every loop repeats the same shake.
    int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    offsets.assign(static_cast<std::size_t>(n + 1), Vec3(0));
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < n; ++i) {
        // Each shake heads roughly back the way the last one came, straying by up to `randomness`,
        // and reaches less far as the shake dies down.
        if (i > 1) angle += 180.0f + Random::Range(-randomness, randomness);
        float fade = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        float rad = angle * kPi / 180.0f;
        float z = strength.z != 0 ? Random::Range(-1.0f, 1.0f) : 0.0f;
        offsets[static_cast<std::size_t>(i)] =
            Vec3(std::cos(rad) * strength.x, std::sin(rad) * strength.y, z * strength.z) * fade;
    }
}

void ShakeTween::Apply(float e) {
    int n = static_cast<int>(offsets.size()) - 1;
    float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
    // Capping i keeps i + 1 in range: with n = 10, e = 1 gives i = 9 and f = 1, the final zero
    // offset, while e = 0.25 gives half way between offsets 2 and 3.
    int i = std::min(static_cast<int>(x), n - 1);
    float f = x - static_cast<float>(i);
    Vec3 off = offsets[static_cast<std::size_t>(i)] +
               (offsets[static_cast<std::size_t>(i + 1)] - offsets[static_cast<std::size_t>(i)]) * f;
    target.Get()->GetTransform().SetLocalPosition(start + off);
}

bool ShakeTween::Accepts(TweenOption o) const { return o == TweenOption::Ease || o == TweenOption::Loops; }

void PunchTween::Begin() { start = target.Get()->GetTransform().LocalScale(); }

void PunchTween::Apply(float e) {
    // Each unit of `vibrato` is half a sine wave, and 1 - e fades it to nothing at the end. With
    // vibrato 2, elasticity 0.5 and e = 0.75, the wave is -1, then -0.5, and the scale is start -
    // 0.125 * punch.
    float wave = std::sin(e * static_cast<float>(vibrato) * kPi);
    if (wave < 0) wave *= elasticity; // the swings back past the start
    target.Get()->GetTransform().SetLocalScale(start + punch * (wave * (1.0f - e)));
}

bool PunchTween::Accepts(TweenOption o) const { return o == TweenOption::Ease || o == TweenOption::Loops; }

// ---- sequences -------------------------------------------------------------------------------------

void SequenceState::Layout() {
    // The layout is frozen once playing starts; until then each call rebuilds it from the items.
    if (begun) return;
    double length = 0;
    // Appending 2 s, an interval of 1 s and then 3 s places the tweens at 0 and 3, with length 6.
    // Inserting 4 s at 5 stretches that to 9, and the next append goes there.
    for (auto& it : items) {
        switch (it.place) {
        case Place::Append:
            it.at = length;
            length = it.at + it.tween->Total();
            break;
        case Place::Insert: length = std::max(length, it.at + it.tween->Total()); break;
        case Place::Interval: length += it.span; break;
        case Place::AppendCall: it.at = length; break;
        case Place::InsertCall: length = std::max(length, it.at); break;
        }
    }
    duration = static_cast<float>(length);
    order.clear();
    for (auto& it : items) order.push_back(&it);
    // Stable, so items at the same time play in the order they were added.
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->at < b->at; });
}

double SequenceState::Total() {
    // Lays out first so that the duration is right before the sequence begins, as when an outer
    // sequence measures a nested one.
    Layout();
    return TweenState::Total();
}

void SequenceState::Begin() {
    Layout();
    // Below any real time, so the first Apply counts as forward and calls placed at 0 run.
    lastTime_ = -1;
}

void SequenceState::Apply(float e) {
    double now = static_cast<double>(e) * duration;
    if (now >= lastTime_) {
        // Forward, in time order: a tween that ends this frame lands before the next one reads its
        // start, so "move here, then there" chains even when one frame crosses both.
        for (Item* it : order) {
            if (it->call) {
                // `fired` is reset only when a forward pass starts, so a call runs once in that
                // pass and not on the way back.
                if (!it->fired && now >= it->at) {
                    it->fired = true;
                    if (!Call(it->call, "sequence call")) return;
                }
                continue;
            }
            if (!it->tween) continue;
            TweenState& c = *it->tween;
            if (c.ended) continue;
            // Losing one part's object ends that part only; the rest of the sequence plays on.
            if (!c.Alive()) {
                c.End();
                continue;
            }
            double local = now - it->at;
            if (local < 0) continue;
            double total = c.Total();
            // A part that has landed is left alone, so it does not keep overwriting what a later
            // part writes to the same value.
            if (c.finished && local >= total) continue;
            c.Render(std::min(local, total), true);
            if (ended) return;
        }
    } else {
        // Latest first, so the earliest part has the last word. With moves 0 to 4 and 4 to 8 of 1
        // s each, linear, at time 0.5 the second is held at its start and writes 4, then the first
        // writes 2; the other order would leave 4.
        for (auto r = order.rbegin(); r != order.rend(); ++r) {
            Item* it = *r;
            if (!it->tween || it->tween->ended || !it->tween->begun) continue;
            TweenState& c = *it->tween;
            if (!c.Alive()) {
                c.End();
                continue;
            }
            c.Render(std::clamp(now - it->at, 0.0, c.Total()), false);
        }
    }
    lastTime_ = now;
}

void SequenceState::StartLoop(int index, bool forward) {
    // A backward pass needs the parts as the forward pass left them.
    if (!forward) return;
    for (auto r = order.rbegin(); r != order.rend(); ++r) {
        Item* it = *r;
        it->fired = false;
        if (!it->tween || !it->tween->begun || it->tween->ended) continue;
        // A call at the end of the pass may have destroyed a part's object after that part played.
        if (!it->tween->Alive()) {
            it->tween->End();
            continue;
        }
        // Runs latest first as well, so an object moved by several parts ends up at the start of
        // its first one. Clearing `finished` there lets each part's completion call run again in
        // the new pass.
        it->tween->Rewind();
    }
    lastTime_ = -1;
}

// Resets the parts instead of applying time 0, which would leave `fired` set and keep a nested
// sequence's calls from running again.
void SequenceState::Rewind() {
    loopsDone = 0;
    finished = false;
    StartLoop(0, true);
}

// The flag is set before the parts end, and nested sequences pass the ending on to their own
// parts.
void SequenceState::End() {
    ended = true;
    for (auto& it : items)
        if (it.tween) it.tween->End();
}

} // namespace sky::detail
