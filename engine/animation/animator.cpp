/*
 * Runs a state machine that plays sprite, transform or skeleton clips on one object. Each Tick
 * advances the state's clock, poses the object, fires the clip events passed and then takes at
 * most one transition. Enter is the single way into a state, whether from loading, a transition or
 * a direct Play or CrossFade, and it resets the clock and the fade together. The controller is
 * loaded on demand by EnsureLoaded, so parameters can be set before the first Tick.
 */
#include "engine/animation/animator.hpp"

#include "engine/animation/animation_system.hpp"
#include "engine/animation/sprite_frames.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
// The name getters return references, so they need a string that outlives the call when no state
// is active.
const std::string kNone;
}

void Animator::Reflect(FieldList<Animator>& f) {
    f.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime);
}

Animator::~Animator() {
    // The system keeps plain pointers, so one left in its list would be ticked after the object is
    // gone.
    if (system_) system_->Remove(this);
}

void Animator::OnEnable() {
    system_ = AnimationSystem::Of(GetEngine());
    if (system_) system_->Add(this);
}

void Animator::OnDisable() {
    if (system_) system_->Remove(this);
    // Cleared so that the destructor does not remove this animator a second time.
    system_ = nullptr;
}

std::string Animator::Describe() const {
    std::string who = GetGameObject() ? "\"" + GetGameObject()->Path() + "\"" : std::string("(no object)");
    return "Animator on " + who + " (" + (controller.path.empty() ? "no controller" : controller.path) + ")";
}

// The keys start with a kind and a line break, so a parameter and a state of the same name each
// get their own warning.
void Animator::WarnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::Warning(Describe() + ": " + text);
}

bool Animator::EnsureLoaded() {
    // A failure is remembered as well as a success, so a bad path is tried and logged once and not
    // on every Tick. Changing the path starts a new load.
    if (controller.path == loadedPath_ && (ctl_ || loadFailed_)) return ctl_ != nullptr;
    loadedPath_ = controller.path;
    ctl_.reset();
    state_ = -1;
    loadFailed_ = true;
    if (loadedPath_.empty()) return false;
    std::string error;
    auto c = LoadAnimatorController(loadedPath_, error);
    if (!c) {
        Log::Error(Describe() + ": " + error);
        return false;
    }
    loadFailed_ = false;
    ctl_ = c;
    // Filled in the order of the controller's parameters, so one index serves both lists.
    values_.clear();
    for (auto& p : ctl_->parameters) values_.push_back(p.defaultValue);
    // The pose before animation is taken once per load. ApplyPose adds its offsets to this and not
    // to the current transform, so they don't pile up from frame to frame.
    if (ctl_->animatesTransform) {
        Transform& t = GetTransform();
        restPosition_ = t.LocalPosition();
        restEuler_ = t.LocalEulerAngles();
        restScale_ = t.LocalScale();
    }
    // Must come last: Enter poses the object at once and uses the controller and the rest pose set
    // above.
    Enter(ctl_->defaultState, 0);
    return true;
}

const AnimatorController* Animator::Controller() { return EnsureLoaded() ? ctl_.get() : nullptr; }

// ---- parameters ------------------------------------------------------------------------------------

int Animator::Param(const std::string& name, AnimatorParameterType want, bool triggerCountsAsBool) {
    // Gives the index into `values_`, or -1 after a warning when the name is unknown or the type
    // is wrong. Callers must test for -1 before indexing.
    if (!EnsureLoaded()) return -1;
    int i = ctl_->FindParameter(name);
    if (i < 0) {
        WarnOnce("parameter\n" + name, "no parameter \"" + name + "\"");
        return -1;
    }
    AnimatorParameterType type = ctl_->parameters[static_cast<std::size_t>(i)].type;
    // Only GetBool asks for the trigger exception; SetBool on a trigger is refused with a warning.
    if (type != want && !(triggerCountsAsBool && type == AnimatorParameterType::Trigger)) {
        WarnOnce("type\n" + name, "parameter \"" + name + "\" is a " + ParameterTypeName(type) + ", not a " +
                                      ParameterTypeName(want));
        return -1;
    }
    return i;
}

// The trigger stays set across Ticks until a transition that tests it is taken, ResetTrigger
// clears it or a controller is loaded.
void Animator::SetTrigger(const std::string& name) {
    int i = Param(name, AnimatorParameterType::Trigger);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    int i = Param(name, AnimatorParameterType::Trigger);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = Param(name, AnimatorParameterType::Bool);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    int i = Param(name, AnimatorParameterType::Float);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    int i = Param(name, AnimatorParameterType::Int);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(const std::string& name) {
    int i = Param(name, AnimatorParameterType::Bool, true);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

float Animator::GetFloat(const std::string& name) {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? static_cast<float>(values_[static_cast<std::size_t>(i)]) : 0.0f;
}

int Animator::GetInteger(const std::string& name) {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}

// Asks the controller directly and not through Param, so a missing name gives no warning.
bool Animator::HasParameter(const std::string& name) { return EnsureLoaded() && ctl_->FindParameter(name) >= 0; }

// ---- states ----------------------------------------------------------------------------------------

bool Animator::IsInState(const std::string& name) { return CurrentStateName() == name; }

const std::string& Animator::CurrentStateName() {
    if (!EnsureLoaded() || state_ < 0) return kNone;
    return ctl_->states[static_cast<std::size_t>(state_)].name;
}

const std::string& Animator::CurrentStateTag() {
    if (!EnsureLoaded() || state_ < 0) return kNone;
    return ctl_->states[static_cast<std::size_t>(state_)].tag;
}

float Animator::NormalizedTime() {
    if (!EnsureLoaded() || state_ < 0) return 0;
    // The clock is not wrapped, so a looping state goes past 1: 5 seconds into a clip of length 2
    // gives 2.5.
    return time_ / StateLength(state_);
}

int Animator::FindStateOrWarn(const std::string& name) {
    if (!EnsureLoaded()) return -1;
    int s = ctl_->FindState(name);
    if (s < 0) WarnOnce("state\n" + name, "no state \"" + name + "\"; staying in \"" + CurrentStateName() + "\"");
    return s;
}

// Playing the state already active restarts it from 0.
void Animator::Play(const std::string& state) {
    int s = FindStateOrWarn(state);
    if (s >= 0) Enter(s, 0);
}

void Animator::CrossFade(const std::string& state, float seconds) {
    int s = FindStateOrWarn(state);
    if (s >= 0) Enter(s, std::max(seconds, 0.0f));
}

void Animator::CrossFadeNormalized(const std::string& state, float fraction) {
    int s = FindStateOrWarn(state);
    // The fraction is of the state being left, so its length is read before Enter changes
    // `state_`. A fraction of 0.25 of a 2 second state fades for 0.5 seconds.
    if (s >= 0) Enter(s, std::max(fraction, 0.0f) * (state_ >= 0 ? StateLength(state_) : 0.0f));
}

// The result is always above zero, which the callers that divide by it depend on.
float Animator::StateLength(int s) {
    const AnimatorClip& clip = ctl_->states[static_cast<std::size_t>(s)].clip;
    float len = clip.length;
    if (clip.kind == AnimatorClip::Kind::Skeleton) {
        SkeletonAnimation* sa = GetComponent<SkeletonAnimation>();
        len = sa ? sa->AnimationDuration(clip.animation) : 0.0f;
    }
    // A state with nothing to play (or a zero-length pose) counts as lasting one second, so
    // exit times still mean something.
    return len > 0 ? len : 1.0f;
}

// Takes the clip's own length and not StateLength, so a zero-length pose is read at time 0 and not
// across the substitute second.
float Animator::ClipTime(const AnimatorClip& clip, float length) const {
    if (length <= 0) return 0;
    return clip.loop ? std::fmod(time_, length) : std::min(time_, length);
}

void Animator::Enter(int s, float fade) {
    state_ = s;
    time_ = 0;
    // No real frame is -1, so ApplyPose sends the first picture even if the previous state was
    // showing the same frame number.
    lastFrame_ = -1;
    fadeDuration_ = fade;
    fadeTime_ = 0;
    // The fade starts from the offsets on show now, which may themselves be halfway through a
    // fade, so interrupting one causes no jump.
    fromPosition_ = offPosition_;
    fromEuler_ = offEuler_;
    fromScale_ = offScale_;
    const AnimatorState& st = ctl_->states[static_cast<std::size_t>(s)];
    if (st.clip.kind == AnimatorClip::Kind::Skeleton) {
        SkeletonAnimation* sa = GetComponent<SkeletonAnimation>();
        if (!sa) {
            WarnOnce("skeleton", "state \"" + st.name + "\" plays a skeleton animation but the object has no SkeletonAnimation");
        } else {
            sa->CrossFade(st.clip.track, st.clip.animation, st.clip.loop, fade);
            // Set here as well as in Tick, so the new animation doesn't run at the previous
            // state's speed until the next Tick.
            sa->SetTrackTimeScale(st.clip.track, speed * st.speed);
        }
    }
    // Shown at once: without a fade this is the new state's first pose, with one it is still the
    // old offsets, as the mix starts at 0.
    ApplyPose();
}

void Animator::ApplyPose() {
    const AnimatorState& st = ctl_->states[static_cast<std::size_t>(state_)];
    const AnimatorClip& clip = st.clip;
    if (clip.kind == AnimatorClip::Kind::Sprite) {
        // At 12 frames a second, time 0.5 is frame 6; with 4 frames a looping clip shows frame 2
        // and a non-looping one holds frame 3. The clip needs at least one frame, since the count
        // is used as a divisor.
        long frame = static_cast<long>(std::floor(time_ * clip.frameRate));
        long n = static_cast<long>(clip.frames.size());
        frame = clip.loop ? frame % n : std::min(frame, n - 1);
        // The target is told only when the frame changes, not on every Tick.
        if (frame != lastFrame_) {
            lastFrame_ = static_cast<int>(frame);
            if (auto* target = GetComponent<SpriteFrameTarget>())
                target->SetSpriteFrame(clip.frames[static_cast<std::size_t>(frame)]);
            else
                WarnOnce("sprite", "state \"" + st.name + "\" shows pictures but the object has no sprite that takes frames");
        }
    }
    if (!ctl_->animatesTransform) return;
    // These values mean no offset. A state without a transform clip, or a channel without keys,
    // keeps them, so the object eases back to its rest pose.
    Vec3 pos(0), euler(0), scale(1);
    if (clip.kind == AnimatorClip::Kind::Transform) {
        float t = ClipTime(clip, clip.length);
        if (!clip.position.times.empty()) clip.position.Evaluate(t, &pos.x);
        if (!clip.rotation.times.empty()) clip.rotation.Evaluate(t, &euler.x);
        if (!clip.scale.times.empty()) clip.scale.Evaluate(t, &scale.x);
    }
    float a = fadeDuration_ > 0 ? std::min(1.0f, fadeTime_ / fadeDuration_) : 1.0f;
    offPosition_ = glm::mix(fromPosition_, pos, a);
    // Angles are mixed component by component, not along the shortest turn: from 0 to 270 passes
    // through 135 halfway.
    offEuler_ = glm::mix(fromEuler_, euler, a);
    offScale_ = glm::mix(fromScale_, scale, a);
    Transform& tr = GetTransform();
    // Position and angles are added to the rest pose, while scale multiplies it: a rest scale of 2
    // with an offset of 0.5 gives 1.
    tr.SetLocalPosition(restPosition_ + offPosition_);
    tr.SetLocalEulerAngles(restEuler_ + offEuler_);
    tr.SetLocalScale(restScale_ * offScale_);
}

// Gathers the events passed between p and q before calling any handler, since a handler may change
// the state. As in a skeleton track, an event exactly on q waits for the next call, unless q
// reaches the end of the clip.
void Animator::FireEvents(float p, float q) {
    const AnimatorState& st = ctl_->states[static_cast<std::size_t>(state_)];
    const auto& events = st.clip.events;
    if (events.empty() || eventHandlers_.empty() || q < p) return;
    float d = StateLength(state_);
    std::vector<const AnimatorClip::Event*> hit;
    auto collect = [&](float a, float b, bool withEnd) {
        for (auto& e : events) {
            if (e.time < a) continue;
            // Relies on the events being sorted by time.
            if (e.time > b || (e.time == b && !withEnd)) break;
            hit.push_back(&e);
        }
    };
    if (!st.clip.loop) {
        // With a length of 1, the step from 0.9 to 1.1 collects up to and including 1; the next
        // starts at 1.1 and stops here, so the end is reported once.
        if (p >= d && p > 0) return; // the clip has ended and holds
        if (q < d) collect(p, q, false);
        else collect(p, d, true);
    } else {
        double cp = std::floor(p / d), cq = std::floor(q / d);
        // Limits the work of a huge step over a very short clip to about a thousand cycles.
        if (cq - cp > 1000) cp = cq - 1000;
        for (double c = cp; c <= cq; ++c) {
            float a = c == cp ? static_cast<float>(p - c * d) : 0.0f;
            if (c < cq) collect(a, d, true);
            else collect(a, static_cast<float>(q - c * d), false);
        }
    }
    std::string stateName = st.name;
    for (const AnimatorClip::Event* e : hit) {
        AnimationEvent ev{e->name, e->intValue, e->floatValue, e->stringValue, e->time, stateName, 0};
        // Handlers may add or remove listeners, so the walk uses a copy of the ids. Each is looked
        // up again, which skips any removed by an earlier handler.
        std::vector<int> ids;
        for (auto& [id, fn] : eventHandlers_) ids.push_back(id);
        for (int id : ids) {
            auto it = eventHandlers_.find(id);
            if (it == eventHandlers_.end()) continue;
            // Called through a copy, so a handler that removes itself doesn't destroy the function
            // while it is running.
            auto fn = it->second;
            fn(ev);
            if (!IsAlive()) return;
        }
    }
}

int Animator::OnEvent(SkeletonAnimation::EventHandler fn) {
    eventHandlers_[nextListener_] = std::move(fn);
    // Ids count upwards, so removing a listener doesn't free its id for a later one.
    return nextListener_++;
}

void Animator::RemoveListener(int id) { eventHandlers_.erase(id); }

// ---- transitions -----------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and an empty list always does. Triggers are only read here;
    // TryTransition clears them once the transition is certain.
    for (const AnimatorCondition& c : t.conditions) {
        double v = values_[static_cast<std::size_t>(c.parameter)];
        switch (c.kind) {
        case AnimatorCondition::Kind::Trigger:
        case AnimatorCondition::Kind::Equals:
            if (c.kind == AnimatorCondition::Kind::Trigger ? v == 0 : v != c.value) return false;
            break;
        case AnimatorCondition::Kind::NotEquals:
            if (v == c.value) return false;
            break;
        case AnimatorCondition::Kind::Greater:
            // Both comparisons are strict, so a value equal to the threshold satisfies neither
            // Greater nor Less.
            if (!(v > c.value)) return false;
            break;
        case AnimatorCondition::Kind::Less:
            if (!(v < c.value)) return false;
            break;
        }
    }
    return true;
}

bool Animator::ExitReady(const AnimatorTransition& t, float prevTime) {
    float len = StateLength(state_);
    float n = time_ / len, pn = prevTime / len;
    const AnimatorClip& clip = ctl_->states[static_cast<std::size_t>(state_)].clip;
    // In a looping clip an exit time below 1 comes round in each cycle. The second test catches a
    // step that jumps over it: with a length of 2 and an exit time of 0.75, going from 1.4 to 2.1
    // lands at 0.05 of the next cycle but still counts.
    if (t.exitTime < 1 && clip.loop) return n - std::floor(n) >= t.exitTime || std::floor(n) > std::floor(pn);
    // Otherwise it counts from entry, so 2.5 on a looping clip means two and a half cycles.
    return n >= t.exitTime;
}

bool Animator::TryTransition(int index, float prevTime) {
    const AnimatorTransition& t = ctl_->transitions[static_cast<std::size_t>(index)];
    // Without this, a transition from any state would enter its own target again on every Tick
    // while its conditions held.
    if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitReady(t, prevTime)) return false;
    if (!ConditionsHold(t)) return false;
    // Cleared only after every test has passed, so a refused transition leaves its triggers for
    // another one or a later Tick.
    for (const AnimatorCondition& c : t.conditions)
        if (c.kind == AnimatorCondition::Kind::Trigger) values_[static_cast<std::size_t>(c.parameter)] = 0;
    // Worked out before Enter, because a relative duration is a share of the state being left.
    float fade = t.fixedDuration ? t.duration : t.duration * StateLength(state_);
    Enter(t.to, fade);
    return true;
}

void Animator::Tick(float dt) {
    if (!EnsureLoaded()) return;
    const AnimatorState& st = ctl_->states[static_cast<std::size_t>(state_)];
    float step = dt * speed;
    // The state's own speed affects the clip but not the fade: with dt 0.1, speed 2 and state
    // speed 0.5 the fade moves 0.2 and the clip 0.1.
    float clipStep = step * st.speed;
    if (st.clip.kind == AnimatorClip::Kind::Skeleton) {
        // Keep the animator's clock in step with what the skeleton shows.
        if (SkeletonAnimation* sa = GetComponent<SkeletonAnimation>()) {
            clipStep *= sa->timeScale;
            sa->SetTrackTimeScale(st.clip.track, speed * st.speed);
        }
    }
    // Both the events and the exit times need the span of this step, so the old time is kept.
    float prev = time_;
    time_ += clipStep;
    if (fadeDuration_ > 0) fadeTime_ += step;
    // Posed before the events fire, so handlers see the object as it is at the new time.
    ApplyPose();
    int stateBefore = state_;
    FireEvents(prev, time_);
    if (!IsAlive() || state_ != stateBefore) return; // a listener destroyed us or changed state
    // Transitions from any state come before the state's own, each list in order, and the first
    // that passes ends the Tick.
    for (int i : ctl_->anyStateTransitions)
        if (TryTransition(i, prev)) return;
    for (int i : ctl_->states[static_cast<std::size_t>(state_)].transitions)
        if (TryTransition(i, prev)) return;
}

} // namespace sky
