#pragma once
// Animator: a state machine from a controller file. Game code sets parameters (triggers, bools,
// floats, ints); every frame the AnimationSystem advances the current state's clip and takes the
// first transition whose conditions hold (any-state transitions first, then the state's own, in
// file order). A state plays a skeleton animation on the object's SkeletonAnimation, a sequence of
// pictures through the object's SpriteFrameTarget, or keyed offsets of the object's transform.
//
//     auto* an = go->GetComponent<sky::Animator>();
//     an->SetTrigger("wave");
//     if (an->IsInState("wave")) ...
//
// Entering a state makes it current at once (IsInState answers for it) while the pictures
// cross-fade over the transition's duration. Triggers stay set until a transition uses them or
// ResetTrigger clears them. Unknown parameter or state names warn once each and change nothing.
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/skeleton_animation.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sky {

class Animator : public Component {
public:
    // Authored fields -----------------------------------------------------------------------------
    AssetPath controller;          // controller file, "Animations/sample/waver_controller"
    float speed = 1;               // playback speed of every state; 0 stands still
    bool useUnscaledTime = false;  // counts real time instead of game time

    static void Reflect(FieldList<Animator>& f);
    ~Animator() override;

    // Parameters ----------------------------------------------------------------------------------
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    /// A bool's value, or whether a trigger is set.
    bool GetBool(const std::string& name);
    float GetFloat(const std::string& name);
    int GetInteger(const std::string& name);
    bool HasParameter(const std::string& name);

    // States --------------------------------------------------------------------------------------
    bool IsInState(const std::string& name);
    /// The current state's name ("" without a controller).
    const std::string& CurrentStateName();
    const std::string& CurrentStateTag();
    /// Cycles of the current state's clip played since it was entered (1.5 = one and a half).
    float NormalizedTime();
    /// Seconds of the current state (its speed applied) since it was entered.
    float StateTime() const { return time_; }
    /// A cross-fade into the current state is still under way.
    bool IsInTransition() const { return fadeDuration_ > 0 && fadeTime_ < fadeDuration_; }
    /// Switches to a state at once (restarting it if it is the current one).
    void Play(const std::string& state);
    /// Switches to a state, cross-fading over `seconds`.
    void CrossFade(const std::string& state, float seconds);
    /// Switches to a state, cross-fading over `fraction` of the current state's length.
    void CrossFadeNormalized(const std::string& state, float fraction);

    // Events --------------------------------------------------------------------------------------
    /// Called when the current state's clip passes one of its events (on the animator's clock).
    int OnEvent(SkeletonAnimation::EventHandler fn);
    void RemoveListener(int id);

    /// The controller (loading it now if the path changed); null if it failed to load.
    const AnimatorController* Controller();
    /// Advances by `dt` seconds (scaled by speed): clip, events, transitions. Called by the
    /// AnimationSystem; tests may call it directly.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool EnsureLoaded();
    void Enter(int state, float fadeSeconds);
    float StateLength(int state);
    float ClipTime(const AnimatorClip& clip, float length) const;
    void ApplyPose();
    void FireEvents(float from, float to);
    bool ExitReady(const AnimatorTransition& t, float prevTime) ;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition(int index, float prevTime);
    /// Index of a parameter of type `want`, or -1 after warning once.
    int Param(const std::string& name, AnimatorParameterType want, bool triggerCountsAsBool = false);
    int FindStateOrWarn(const std::string& name);
    void WarnOnce(const std::string& key, const std::string& text);
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> ctl_;
    std::string loadedPath_;
    bool loadFailed_ = false;
    std::vector<double> values_;
    int state_ = -1;
    float time_ = 0;
    float fadeTime_ = 0, fadeDuration_ = 0;
    int lastFrame_ = -1;
    // Transform clips: the object's resting local transform, the offsets last applied and the
    // offsets a cross-fade started from.
    Vec3 restPosition_{0}, restEuler_{0}, restScale_{1};
    Vec3 offPosition_{0}, offEuler_{0}, offScale_{1};
    Vec3 fromPosition_{0}, fromEuler_{0}, fromScale_{1};
    std::set<std::string> warned_;
    std::map<int, SkeletonAnimation::EventHandler> eventHandlers_;
    int nextListener_ = 1;
    AnimationSystem* system_ = nullptr;
};

} // namespace sky
