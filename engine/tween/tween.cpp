/*
 * Turns tween calls into queued state objects and lets handles change them afterwards. A starter
 * checks its arguments, finds the TweenSystem, fills in a state of the fitting type and passes it
 * to Queue, which gives the system the shared pointer and returns a weak handle. Setters look the
 * state up again through Live, so they do nothing on an ended tween, and some are refused once the
 * tween or its sequence has begun. A sequence takes its children over from the system and holds
 * them as items. Bad input is logged and gives an empty handle or leaves the setting as it was.
 */
#include "engine/tween/tween.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tween_path.hpp"
#include "engine/tween/tween_state.hpp"
#include "engine/tween/tween_system.hpp"

#include <cmath>
#include <sstream>

namespace sky {

using detail::TweenOption;
using detail::TweenState;

namespace {

// Stream formatting keeps messages short: 0.5 prints as 0.5, where std::to_string would give
// 0.500000.
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Begins a log message. The path is added only for a living object, so callers may pass null, as
// values and sequences without an owner do.
std::string Named(const char* what, GameObject* go) {
    std::string s = std::string("Tween::") + what;
    if (go && go->IsAlive()) s += " on \"" + go->Path() + "\"";
    return s;
}

// These overloads let CheckValue serve floats, vectors and colours alike. The float one has to
// stand before that template, because argument-dependent lookup finds nothing for a built-in type.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return IsFinite(v); }
bool Finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

/// The common checks of every starter; logs what is wrong and answers false.
bool CheckObject(const char* what, GameObject* go) {
    if (!go) {
        Log::Error(std::string("Tween::") + what + ": no object given; nothing is tweened");
        return false;
    }
    if (!go->IsAlive()) {
        Log::Error(std::string("Tween::") + what + ": the object is destroyed; nothing is tweened");
        return false;
    }
    return true;
}

bool CheckDuration(const char* what, GameObject* go, float duration) {
    // Zero is a valid duration; NaN and infinity fail the first test. SetSpeedBased may later read
    // the same number as a speed.
    if (std::isfinite(duration) && duration >= 0) return true;
    Log::Error(Named(what, go) + ": duration " + Num(duration) + " is not a time in seconds (0 or more); nothing is tweened");
    return false;
}

template <class V> bool CheckValue(const char* what, GameObject* go, const V& v, const char* name) {
    if (Finite(v)) return true;
    Log::Error(Named(what, go) + ": the " + name + " is not a finite number; nothing is tweened");
    return false;
}

TweenSystem* SystemFor(const char* what, GameObject* go) {
    // An object brings its own engine, and only a tween without one falls back on the current
    // engine. The object is dereferenced here, so CheckObject has to come first.
    Engine* engine = go ? &go->GetEngine() : Engine::Current();
    TweenSystem* sys = TweenSystem::Of(engine);
    if (!sys)
        Log::Error(Named(what, go) + (engine ? ": no TweenSystem is installed in the engine" : ": no engine is running") +
                   "; nothing is tweened");
    return sys;
}

/// Fills in what every tween has and queues it.
TweenHandle Queue(const char* what, GameObject* go, TweenKind kind, float duration, std::shared_ptr<TweenState> s,
                  TweenSystem* sys) {
    s->what = what;
    s->kind = kind;
    s->duration = duration;
    if (go) {
        s->target = Ref<GameObject>(go);
        // Records that an object was given. A null target then means the object is gone, while an
        // unbound tween simply never had one; Live depends on this difference.
        s->bound = true;
    }
    s->system = sys;
    // Taken before the move below, which leaves s empty. The handle holds only this weak pointer,
    // so keeping a handle does not keep a tween alive.
    std::weak_ptr<TweenState> weak = s;
    sys->Add(std::move(s));
    return TweenHandle(std::move(weak));
}

TweenHandle TransformStarter(const char* what, GameObject* go, detail::TransformValue value, unsigned mask,
                             const Vec3& given, float duration, TweenKind kind) {
    if (!CheckObject(what, go) || !CheckDuration(what, go, duration) || !CheckValue(what, go, given, "target"))
        return {};
    TweenSystem* sys = SystemFor(what, go);
    if (!sys) return {};
    auto s = std::make_shared<detail::TransformTween>();
    s->value = value;
    s->mask = mask;
    // Only the target is stored; the object's present value is not read here. That leaves From and
    // Relative free to be set on the returned handle before the tween begins.
    s->given = given;
    return Queue(what, go, kind, duration, std::move(s), sys);
}

TweenHandle PathStarter(const char* what, GameObject* go, std::vector<Vec3> points, float duration, bool local) {
    if (!CheckObject(what, go) || !CheckDuration(what, go, duration)) return {};
    if (points.size() < 2) {
        Log::Error(Named(what, go) + ": a path needs at least two points, got " + std::to_string(points.size()) +
                   "; nothing is tweened");
        return {};
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        // One bad point would spoil the running length of the curve from there to its end, so the
        // whole path is refused before a SplinePath is built from it.
        if (!IsFinite(points[i])) {
            Log::Error(Named(what, go) + ": point " + std::to_string(i) + " of the path is not a finite number; nothing is tweened");
            return {};
        }
    }
    TweenSystem* sys = SystemFor(what, go);
    if (!sys) return {};
    auto s = std::make_shared<detail::PathTween>();
    // The curve is measured once, here, in the coordinates the caller gave; local is only recorded
    // beside it and changes nothing in the points.
    s->path = SplinePath(std::move(points));
    s->local = local;
    return Queue(what, go, TweenKind::Position, duration, std::move(s), sys);
}

TweenHandle ColorStarter(const char* what, GameObject* go, const Color& given, float duration, bool alphaOnly) {
    if (!CheckObject(what, go) || !CheckDuration(what, go, duration) || !CheckValue(what, go, given, "colour"))
        return {};
    Colored* colored = nullptr;
    Component* owner = nullptr;
    // The first living component that is also a Colored wins, and further coloured components on
    // the same object are left alone. The cast goes sideways from Component to the Colored
    // interface, hence dynamic_cast.
    for (auto& c : go->Components()) {
        if (!c->IsAlive()) continue;
        if (auto* col = dynamic_cast<Colored*>(c.get())) {
            colored = col;
            owner = c.get();
            break;
        }
    }
    if (!colored) {
        Log::Error(Named(what, go) + ": the object has nothing with a colour (a sprite, widget or label); nothing is tweened");
        return {};
    }
    TweenSystem* sys = SystemFor(what, go);
    if (!sys) return {};
    auto s = std::make_shared<detail::ColorTween>();
    // Both members point at the same object: the Ref can tell whether the component still exists,
    // while colored is a plain pointer that is only valid as long as it does.
    s->component = Ref<Component>(owner);
    s->colored = colored;
    s->alphaOnly = alphaOnly;
    s->given = given;
    return Queue(what, go, TweenKind::Color, duration, std::move(s), sys);
}

template <class T>
TweenHandle ValueStarter(const T& from, const T& to, float duration, std::function<void(const T&)> fn, GameObject* owner) {
    const char* what = "Value";
    // The owner is optional. Null is accepted and leaves the tween unbound, but an owner that is
    // already destroyed is refused.
    if (owner && !CheckObject(what, owner)) return {};
    if (!CheckDuration(what, owner, duration) || !CheckValue(what, owner, from, "start value") ||
        !CheckValue(what, owner, to, "end value"))
        return {};
    // Calling an empty std::function throws, so it is turned away here and not when the first
    // value is delivered.
    if (!fn) {
        Log::Error(Named(what, owner) + ": no function given to receive the value; nothing is tweened");
        return {};
    }
    TweenSystem* sys = SystemFor(what, owner);
    if (!sys) return {};
    auto s = std::make_shared<detail::ValueTween<T>>();
    s->a = from;
    s->b = to;
    s->fn = std::move(fn);
    return Queue(what, owner, TweenKind::Value, duration, std::move(s), sys);
}

/// The tween behind a handle if a setting may still change it; logs why not otherwise.
std::shared_ptr<TweenState> Editable(const std::shared_ptr<TweenState>& s, const char* setting, bool beforeBegin) {
    if (!s) return nullptr;
    // Once its sequence has begun, a child is closed to every setting that comes through here,
    // even if the child itself has not begun. beforeBegin adds a lock at the tween's own
    // beginning; SetEase, SetLoops and SetDuration pass false, so they can still change a running
    // tween outside a sequence.
    if (s->parent && s->parent->begun) {
        Log::Warning(s->Describe() + ": " + setting + " came after its sequence began; ignored");
        return nullptr;
    }
    if (beforeBegin && s->begun) {
        Log::Warning(s->Describe() + ": " + setting + " came after the tween began; ignored");
        return nullptr;
    }
    return s;
}

// Needs a non-null state; the callers test the result of Editable or Live first.
bool Accepts(const std::shared_ptr<TweenState>& s, TweenOption o, const char* setting) {
    if (s->Accepts(o)) return true;
    Log::Warning(s->Describe() + ": has no " + setting + "; ignored");
    return false;
}

} // namespace

// ---- handles -------------------------------------------------------------------------------------

std::shared_ptr<TweenState> TweenHandle::Live() const {
    // An empty handle, a dropped state, an ended tween and a destroyed object all come out as
    // null, so callers need one test. The returned shared pointer also keeps the state alive while
    // the caller works on it.
    auto s = state_.lock();
    // A destroyed object takes its tweens with it at once, not only at the next update.
    if (!s || s->ended || (s->bound && !s->target.Get())) return nullptr;
    return s;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

bool TweenHandle::IsPlaying() const {
    auto s = Live();
    // Only the pause flag is looked at, so a tween still waiting out its delay counts as playing.
    return s && !s->paused;
}

void TweenHandle::Kill(bool complete) {
    // The local shared pointer holds the state until this method returns, even if ending the tween
    // makes the system let go of it.
    auto s = Live();
    if (!s) return;
    if (complete) s->Complete();
    else s->End();
}

void TweenHandle::Pause() {
    if (auto s = Live()) s->paused = true;
}

void TweenHandle::Play() {
    if (auto s = Live()) s->paused = false;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    auto s = Editable(Live(), "SetDelay", true);
    if (!s) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error(s->Describe() + ": SetDelay(" + Num(seconds) + "): a delay is 0 seconds or more; ignored");
        return *this;
    }
    s->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    auto s = Editable(Live(), "SetEase", false);
    if (!s || !Accepts(s, TweenOption::Ease, "easing of its own (a sequence runs its tweens in plain time)")) return *this;
    // EaseName gives an empty name for a number outside the enum, such as 40 cast to Ease. The
    // earlier easing then stays in place.
    if (std::string_view(EaseName(ease)).empty()) {
        Log::Error(s->Describe() + ": SetEase(" + std::to_string(static_cast<int>(ease)) + "): no such easing; ignored");
        return *this;
    }
    s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    auto s = Editable(Live(), "SetLoops", false);
    if (!s || !Accepts(s, TweenOption::Loops, "loops")) return *this;
    if (count == 0 || count < -1) {
        Log::Error(s->Describe() + ": SetLoops(" + std::to_string(count) + "): loops are 1 or more, or -1 for ever; ignored");
        return *this;
    }
    // AddTween refuses a tween that already loops for ever, and this refuses the setting after
    // joining, so the order of the two calls makes no difference.
    if (count == -1 && s->parent) {
        Log::Error(s->Describe() + ": SetLoops(-1): a tween in a sequence must end; ignored");
        return *this;
    }
    // This only warns; the count is still stored. Speed-based tweens are left out because their
    // duration is not a time yet, and sequences because theirs comes from their items.
    if (count == -1 && s->duration <= 0 && !s->speedBased && s->kind != TweenKind::Sequence)
        Log::Warning(s->Describe() + ": SetLoops(-1) on a tween of no length: it plays once");
    s->loops = count;
    s->loopType = type;
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    // Goes through Live and not Editable, so it may be switched at any moment, also on a running
    // tween or a child of a running sequence.
    if (auto s = Live()) s->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
    auto s = Editable(Live(), "SetSpeedBased", true);
    if (!s || !Accepts(s, TweenOption::SpeedBased, "speed-based form")) return *this;
    if (s->parent) {
        Log::Error(s->Describe() + ": SetSpeedBased: a tween in a sequence needs its length known beforehand; ignored");
        return *this;
    }
    // A repeated call must not copy again. After SetSpeedBased and SetDuration(8) the speed is 8
    // while duration still holds the starter's number, which a second copy would put back.
    // Likewise, false on an ordinary tween would overwrite its duration with an unused speed.
    if (speedBased == s->speedBased) return *this;
    if (speedBased) {
        if (s->duration <= 0) {
            Log::Error(s->Describe() + ": SetSpeedBased: a speed of " + Num(s->duration) + " units per second never arrives; ignored");
            return *this;
        }
        // The number given to the starter changes meaning: with a duration of 5 the tween now
        // travels 5 units per second. Switching back before it begins restores 5 as seconds.
        s->speed = s->duration;
    } else {
        s->duration = s->speed;
    }
    s->speedBased = speedBased;
    return *this;
}

TweenHandle& TweenHandle::SetDuration(float seconds) {
    auto s = Editable(Live(), "SetDuration", false);
    if (!s) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error(s->Describe() + ": SetDuration(" + Num(seconds) + "): a duration is 0 seconds or more; ignored");
        return *this;
    }
    if (s->kind == TweenKind::Sequence) {
        Log::Warning(s->Describe() + ": SetDuration: a sequence is as long as what it holds; ignored");
        return *this;
    }
    // Until a speed-based tween begins, the number passed in replaces its speed, in units per
    // second, and duration is left alone.
    if (s->speedBased && !s->begun) {
        s->speed = seconds;
        return *this;
    }
    // Keep the place in the current loop, so a spin changes speed without jumping.
    if (s->begun && s->duration > 0 && s->elapsed > s->delay) {
        // With a delay of 1, a duration of 2 and 6 seconds elapsed, 2.5 loops are done. Changing
        // to 4 seconds sets elapsed to 1 + 2.5 * 4 = 11, still halfway through the third loop. The
        // test above keeps the division away from a zero duration.
        double loopsIn = (s->elapsed - s->delay) / s->duration;
        s->elapsed = s->delay + loopsIn * seconds;
    }
    s->duration = seconds;
    return *this;
}

TweenHandle& TweenHandle::From() {
    auto s = Editable(Live(), "From", true);
    // Only a flag is set, so From and Relative can be called in either order and both can be on
    // together.
    if (s && Accepts(s, TweenOption::From, "'from' form")) s->from = true;
    return *this;
}

TweenHandle& TweenHandle::Relative() {
    auto s = Editable(Live(), "Relative", true);
    if (s && Accepts(s, TweenOption::Relative, "relative form")) s->relative = true;
    return *this;
}

TweenHandle& TweenHandle::OrientToPath(bool orient) {
    // Uses Live, so facing along the path can be turned on or off while the tween is running.
    auto s = Live();
    if (s && Accepts(s, TweenOption::OrientToPath, "path to face along")) s->orient = orient;
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    // There is one slot per event: a second call replaces the earlier function, and an empty
    // function clears it. OnLoop and OnComplete work the same way.
    if (auto s = Live()) s->onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnLoop(std::function<void()> fn) {
    if (auto s = Live()) s->onLoop = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto s = Live()) s->onComplete = std::move(fn);
    return *this;
}

TweenKind TweenHandle::Kind() const {
    // Locks the state directly instead of using Live, so the answer is still there for an ended
    // tween while something holds its state. Target, Duration, Delay and CompletedLoops do
    // likewise; once the state is gone they fall back to null or zero, and Kind to Any.
    auto s = state_.lock();
    return s ? s->kind : TweenKind::Any;
}

GameObject* TweenHandle::Target() const {
    auto s = state_.lock();
    return s ? s->target.Get() : nullptr;
}

float TweenHandle::Duration() const {
    auto s = state_.lock();
    if (!s) return 0;
    // Items may have been added since the last call, so the sequence is laid out again before its
    // duration is read.
    if (s->kind == TweenKind::Sequence) static_cast<detail::SequenceState&>(*s).Layout();
    // Before a speed-based tween begins, duration holds no length in seconds, so 0 is returned
    // instead of a misleading number.
    return s->speedBased && !s->begun ? 0 : s->duration;
}

float TweenHandle::Delay() const {
    auto s = state_.lock();
    return s ? s->delay : 0;
}

int TweenHandle::CompletedLoops() const {
    auto s = state_.lock();
    return s ? s->loopsDone : 0;
}

// ---- sequences -----------------------------------------------------------------------------------

std::shared_ptr<detail::SequenceState> SequenceHandle::Sequence() const {
    auto s = Live();
    // The kind vouches for the cast below: Tween::Sequence is the starter that queues this kind,
    // and it creates a SequenceState.
    if (!s || s->kind != TweenKind::Sequence) return nullptr;
    return std::static_pointer_cast<detail::SequenceState>(s);
}

namespace {
using Place = detail::SequenceState::Place;

std::shared_ptr<detail::SequenceState> Growable(const std::shared_ptr<detail::SequenceState>& seq, const char* op) {
    // A null sequence is passed over without a message, so a chain of calls on an empty handle
    // does not repeat the error its starter logged.
    if (!seq) return nullptr;
    // Either flag closes the sequence: it need not have begun, having joined is enough.
    if (seq->begun || seq->joined) {
        Log::Error(seq->Describe() + ": " + op + " after the sequence started; a sequence is built in the frame it is made");
        return nullptr;
    }
    return seq;
}

bool CheckTime(const std::shared_ptr<detail::SequenceState>& seq, const char* op, float seconds) {
    if (std::isfinite(seconds) && seconds >= 0) return true;
    Log::Error(seq->Describe() + ": " + op + "(" + Num(seconds) + "): a time in seconds is 0 or more; ignored");
    return false;
}

void AddTween(const std::shared_ptr<detail::SequenceState>& seq, const char* op, const TweenHandle& handle,
              std::shared_ptr<TweenState> child, Place place, double at) {
    if (!child) {
        Log::Error(seq->Describe() + ": " + op + ": the tween given has ended or was never made; ignored");
        return;
    }
    // The first reason that applies is the one reported; an empty text means the tween is
    // accepted. The checks for joined and for another engine have to pass before TakeQueued, which
    // looks for the child in this sequence's own system.
    const std::string why = child.get() == seq.get()   ? "it is the sequence itself"
                            : child->parent            ? "it is already in a sequence"
                            : child->joined            ? "it already runs on its own (a tween joins a sequence in the frame it is made)"
                            : child->loops < 0         ? "it loops for ever, and a sequence needs an end"
                            : child->speedBased        ? "it is speed-based, so its length is not known beforehand"
                            : child->system != seq->system ? "it belongs to another engine"
                                                           : "";
    if (!why.empty()) {
        Log::Error(seq->Describe() + ": " + op + " of " + child->Describe() + " refused: " + why);
        return;
    }
    // The child leaves the system's queue before it becomes an item, so that the sequence alone
    // runs it. The local shared pointer keeps it alive in between.
    seq->system->TakeQueued(child.get());
    // A plain pointer back to the sequence. The sequence owns the child through its item, and an
    // owning pointer in both directions would keep the two alive for ever.
    child->parent = seq.get();
    detail::SequenceState::Item item;
    item.place = place;
    item.at = at;
    item.tween = std::move(child);
    seq->items.push_back(std::move(item));
}
} // namespace

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    // Passing Live() turns an ended or empty handle into null, which AddTween reports. The method
    // returns the sequence either way, so one refused tween does not break the chain.
    if (auto seq = Growable(Sequence(), "Append")) AddTween(seq, "Append", tween, tween.Live(), Place::Append, 0);
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float seconds, const TweenHandle& tween) {
    auto seq = Growable(Sequence(), "Insert");
    if (seq && CheckTime(seq, "Insert", seconds)) AddTween(seq, "Insert", tween, tween.Live(), Place::Insert, seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    auto seq = Growable(Sequence(), "AppendInterval");
    if (!seq || !CheckTime(seq, "AppendInterval", seconds)) return *this;
    detail::SequenceState::Item item;
    item.place = Place::Interval;
    // An interval has neither tween nor function; its length goes into span, while the time of an
    // inserted item goes into at.
    item.span = seconds;
    seq->items.push_back(std::move(item));
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
    auto seq = Growable(Sequence(), "AppendCallback");
    if (!seq) return *this;
    // Refused while building, because an empty std::function would throw when the sequence came to
    // call it.
    if (!fn) {
        Log::Error(seq->Describe() + ": AppendCallback: no function given; ignored");
        return *this;
    }
    detail::SequenceState::Item item;
    item.place = Place::AppendCall;
    item.call = std::move(fn);
    seq->items.push_back(std::move(item));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float seconds, std::function<void()> fn) {
    auto seq = Growable(Sequence(), "InsertCallback");
    if (!seq || !CheckTime(seq, "InsertCallback", seconds)) return *this;
    if (!fn) {
        Log::Error(seq->Describe() + ": InsertCallback: no function given; ignored");
        return *this;
    }
    detail::SequenceState::Item item;
    item.place = Place::InsertCall;
    // The time is stored as given and the item goes to the back of the list, so items stand in the
    // order of the calls and not in order of time.
    item.at = seconds;
    item.call = std::move(fn);
    seq->items.push_back(std::move(item));
    return *this;
}

float SequenceHandle::Length() const {
    auto s = state_.lock();
    // Any handle that is not a live state of the sequence kind gives 0. An ended sequence still
    // answers while its state is held.
    if (!s || s->kind != TweenKind::Sequence) return 0;
    auto& seq = static_cast<detail::SequenceState&>(*s);
    seq.Layout();
    return seq.duration;
}

// ---- starters ------------------------------------------------------------------------------------

using detail::TransformValue;
// One bit per axis, so kAll is 1 + 2 + 4. MoveX to 5 passes (5, 0, 0) with mask 1, and the mask is
// what marks those zeros as fillers and not as targets.
constexpr unsigned kX = 1, kY = 2, kZ = 4, kAll = 7;

TweenHandle Tween::Move(GameObject* go, const Vec3& to, float d) {
    return TransformStarter("Move", go, TransformValue::Position, kAll, to, d, TweenKind::Position);
}
TweenHandle Tween::MoveX(GameObject* go, float to, float d) {
    return TransformStarter("MoveX", go, TransformValue::Position, kX, Vec3(to, 0, 0), d, TweenKind::Position);
}
TweenHandle Tween::MoveY(GameObject* go, float to, float d) {
    return TransformStarter("MoveY", go, TransformValue::Position, kY, Vec3(0, to, 0), d, TweenKind::Position);
}
TweenHandle Tween::MoveZ(GameObject* go, float to, float d) {
    return TransformStarter("MoveZ", go, TransformValue::Position, kZ, Vec3(0, 0, to), d, TweenKind::Position);
}
// The local forms differ from the world ones only in the TransformValue. All of them share
// TweenKind::Position with paths and shakes, so Kill with that kind stops any of these on the
// object.
TweenHandle Tween::LocalMove(GameObject* go, const Vec3& to, float d) {
    return TransformStarter("LocalMove", go, TransformValue::LocalPosition, kAll, to, d, TweenKind::Position);
}
TweenHandle Tween::LocalMoveX(GameObject* go, float to, float d) {
    return TransformStarter("LocalMoveX", go, TransformValue::LocalPosition, kX, Vec3(to, 0, 0), d, TweenKind::Position);
}
TweenHandle Tween::LocalMoveY(GameObject* go, float to, float d) {
    return TransformStarter("LocalMoveY", go, TransformValue::LocalPosition, kY, Vec3(0, to, 0), d, TweenKind::Position);
}
TweenHandle Tween::LocalMoveZ(GameObject* go, float to, float d) {
    return TransformStarter("LocalMoveZ", go, TransformValue::LocalPosition, kZ, Vec3(0, 0, to), d, TweenKind::Position);
}
TweenHandle Tween::Rotate(GameObject* go, const Vec3& euler, float d) {
    return TransformStarter("Rotate", go, TransformValue::Rotation, kAll, euler, d, TweenKind::Rotation);
}
TweenHandle Tween::LocalRotate(GameObject* go, const Vec3& euler, float d) {
    return TransformStarter("LocalRotate", go, TransformValue::LocalRotation, kAll, euler, d, TweenKind::Rotation);
}
TweenHandle Tween::Scale(GameObject* go, const Vec3& to, float d) {
    return TransformStarter("Scale", go, TransformValue::Scale, kAll, to, d, TweenKind::Scale);
}

TweenHandle Tween::MovePath(GameObject* go, std::vector<Vec3> points, float d) {
    return PathStarter("MovePath", go, std::move(points), d, false);
}
TweenHandle Tween::LocalMovePath(GameObject* go, std::vector<Vec3> points, float d) {
    return PathStarter("LocalMovePath", go, std::move(points), d, true);
}
TweenHandle Tween::MovePath(GameObject* go, std::string_view pathName, float d) {
    // PathStarter checks the object again, but GetEngine below already dereferences it, so the
    // check has to be made here as well.
    if (!CheckObject("MovePath", go)) return {};
    TweenPath* path = TweenPath::Find(go->GetEngine(), pathName);
    if (!path) {
        Log::Error(Named("MovePath", go) + ": no active path named \"" + std::string(pathName) + "\"; nothing is tweened");
        return {};
    }
    // WorldNodes returns a fresh list of world positions, so moving the named path afterwards does
    // not change a tween already made. They are world points, hence false for local.
    return PathStarter("MovePath", go, path->WorldNodes(), d, false);
}

TweenHandle Tween::Shake(GameObject* go, float d, const Vec3& strength, int vibrato, float randomness) {
    const char* what = "Shake";
    if (!CheckObject(what, go) || !CheckDuration(what, go, d) || !CheckValue(what, go, strength, "strength")) return {};
    if (vibrato < 1) {
        Log::Error(Named(what, go) + ": vibrato " + std::to_string(vibrato) + " is not a number of shakes per second (1 or more); nothing is tweened");
        return {};
    }
    // The limits are inclusive: 0 and 180 are both accepted, and NaN is caught by the first test.
    if (!std::isfinite(randomness) || randomness < 0 || randomness > 180) {
        Log::Error(Named(what, go) + ": randomness " + Num(randomness) + " is not an angle from 0 to 180 degrees; nothing is tweened");
        return {};
    }
    TweenSystem* sys = SystemFor(what, go);
    if (!sys) return {};
    auto s = std::make_shared<detail::ShakeTween>();
    s->strength = strength;
    s->vibrato = vibrato;
    s->randomness = randomness;
    // Replaces kDefaultEase, a curve that covers most of its range early, so that time runs evenly
    // through the shake.
    s->ease = Ease::Linear;
    return Queue(what, go, TweenKind::Position, d, std::move(s), sys);
}

TweenHandle Tween::PunchScale(GameObject* go, const Vec3& punch, float d, int vibrato, float elasticity) {
    const char* what = "PunchScale";
    if (!CheckObject(what, go) || !CheckDuration(what, go, d) || !CheckValue(what, go, punch, "punch")) return {};
    // Vibrato is checked as a number of swings here, whereas Shake takes it as shakes per second.
    if (vibrato < 1) {
        Log::Error(Named(what, go) + ": vibrato " + std::to_string(vibrato) + " is not a number of swings (1 or more); nothing is tweened");
        return {};
    }
    if (!std::isfinite(elasticity) || elasticity < 0 || elasticity > 1) {
        Log::Error(Named(what, go) + ": elasticity " + Num(elasticity) + " is not between 0 and 1; nothing is tweened");
        return {};
    }
    TweenSystem* sys = SystemFor(what, go);
    if (!sys) return {};
    auto s = std::make_shared<detail::PunchTween>();
    s->punch = punch;
    s->vibrato = vibrato;
    s->elasticity = elasticity;
    // Even time again in place of the default easing, as in Shake.
    s->ease = Ease::Linear;
    return Queue(what, go, TweenKind::Scale, d, std::move(s), sys);
}

TweenHandle Tween::Color(GameObject* go, const sky::Color& to, float d) { return ColorStarter("Color", go, to, d, false); }

TweenHandle Tween::Alpha(GameObject* go, float to, float d) {
    // Tested before the value is wrapped in a colour, so the message can speak of the alpha. The
    // object has not been checked yet at this point, which Named allows for.
    if (!std::isfinite(to)) {
        Log::Error(Named("Alpha", go) + ": the alpha is not a finite number; nothing is tweened");
        return {};
    }
    // The three zeros are fillers; alphaOnly tells the tween that just the last number was given.
    return ColorStarter("Alpha", go, sky::Color{0, 0, 0, to}, d, true);
}

TweenHandle Tween::Value(float from, float to, float d, std::function<void(float)> fn, GameObject* owner) {
    std::function<void(const float&)> f;
    // ValueStarter expects a function taking a const reference, so the caller's is wrapped. An
    // empty one must stay unwrapped: the wrapper itself would not be empty and would slip past the
    // check there.
    if (fn) f = [fn = std::move(fn)](const float& v) { fn(v); };
    return ValueStarter<float>(from, to, d, std::move(f), owner);
}
TweenHandle Tween::Value(const Vec3& from, const Vec3& to, float d, std::function<void(const Vec3&)> fn, GameObject* owner) {
    // The signature already matches, so the function is handed on as it is and an empty one is
    // caught in ValueStarter.
    return ValueStarter<Vec3>(from, to, d, std::move(fn), owner);
}
TweenHandle Tween::Value(const sky::Color& from, const sky::Color& to, float d, std::function<void(const sky::Color&)> fn,
                         GameObject* owner) {
    return ValueStarter<sky::Color>(from, to, d, std::move(fn), owner);
}

SequenceHandle Tween::Sequence(GameObject* owner) {
    const char* what = "Sequence";
    if (owner && !CheckObject(what, owner)) return {};
    TweenSystem* sys = SystemFor(what, owner);
    if (!sys) return {};
    auto s = std::make_shared<detail::SequenceState>();
    // Queue returns a plain TweenHandle, which is dropped here; this weak pointer, taken before s
    // is moved away, makes the SequenceHandle instead.
    std::weak_ptr<TweenState> weak = s;
    // The duration of 0 is only a start, since Layout works it out from the items.
    Queue(what, owner, TweenKind::Sequence, 0, std::move(s), sys);
    return SequenceHandle(std::move(weak));
}

// ---- finding and stopping --------------------------------------------------------------------------

namespace {
std::vector<std::shared_ptr<TweenState>> Matching(TweenSystem* sys, GameObject* go, TweenKind kind) {
    // Matches are gathered first and ended later by EndAll. Ending a tween can run callbacks that
    // start or stop others, which should not happen in the middle of ForEach, and the shared
    // pointers keep the found states alive meanwhile.
    std::vector<std::shared_ptr<TweenState>> found;
    if (!sys) return found;
    sys->ForEach([&](const std::shared_ptr<TweenState>& s) {
        if (s->ended || !s->Exists()) return; // gone with its object already
        // With an object, its bound tweens match whether or not they sit in a sequence. Without
        // one, only tweens with no parent match, so a sequence is ended as a whole and not child
        // by child.
        if (go ? (s->bound && s->target.Get() == go) : s->parent == nullptr)
            if (kind == TweenKind::Any || s->kind == kind) found.push_back(s);
    });
    return found;
}

int EndAll(const std::vector<std::shared_ptr<TweenState>>& list, bool complete) {
    int n = 0;
    for (auto& s : list) {
        if (s->ended) continue; // a completion call ended it meanwhile
        if (complete) s->Complete();
        else s->End();
        // Counts only what this loop ended itself; a tween ended by an earlier one's callback is
        // left out of the result.
        ++n;
    }
    return n;
}
} // namespace

int Tween::Kill(GameObject* go, TweenKind kind, bool complete) {
    // Null or a destroyed object gives 0 without a message, so this can be called during clean-up
    // without testing first.
    if (!go || !go->IsAlive()) return 0;
    return EndAll(Matching(TweenSystem::Of(&go->GetEngine()), go, kind), complete);
}

bool Tween::IsTweening(GameObject* go, TweenKind kind) {
    if (!go || !go->IsAlive()) return false;
    TweenSystem* sys = TweenSystem::Of(&go->GetEngine());
    bool found = false;
    if (sys)
        sys->ForEach([&](const std::shared_ptr<TweenState>& s) {
            // The same test as in Matching, but without building a list. A paused tween, or one
            // waiting out its delay, counts as well.
            if (!s->ended && s->bound && s->target.Get() == go && (kind == TweenKind::Any || s->kind == kind)) found = true;
        });
    return found;
}

// No object and any kind selects every tween without a parent in the current engine. Without a
// system the list is empty and the result is 0.
int Tween::KillAll(bool complete) { return EndAll(Matching(TweenSystem::Of(Engine::Current()), nullptr, TweenKind::Any), complete); }

// ---- named paths ---------------------------------------------------------------------------------

std::vector<Vec3> TweenPath::WorldNodes() const {
    std::vector<Vec3> out;
    out.reserve(nodes.size());
    // Nodes are kept relative to the path's own object, so the result depends on where that object
    // stands at the time of the call. The order is kept, as it is the order of travel.
    for (auto& n : nodes) out.push_back(GetTransform().TransformPoint(n));
    return out;
}

TweenPath* TweenPath::Find(Engine& engine, std::string_view name) {
    // Searches afresh at each call and takes the first match, so if two paths share a name, the
    // order of FindObjectsOfType decides. The name must match exactly, including case.
    for (TweenPath* p : engine.FindObjectsOfType<TweenPath>())
        if (p->pathName == name) return p;
    return nullptr;
}

// Has to run before anything asks the registry for a component by this name.
void RegisterTweenComponents() { ComponentRegistry::Instance().Register<TweenPath>("TweenPath"); }

} // namespace sky
