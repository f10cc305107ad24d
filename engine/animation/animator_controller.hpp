#pragma once
// Animator controller files: the states an Animator moves between, what each plays, the
// parameters game code sets and the transitions they drive. Read once per file and shared; the
// JSON format is described in engine/animation/README.md.
#include "engine/animation/skeleton_data.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0; // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    enum class Kind { Trigger, Equals, NotEquals, Greater, Less };
    int parameter = 0;
    Kind kind = Kind::Trigger;
    double value = 0;
};

struct AnimatorTransition {
    int from = -1; // state index; -1 for a transition from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    /// Wait until the source state's normalised time reaches exitTime (below 1 on a looping clip:
    /// that point of every loop; 1 or more: once, after that many loops).
    bool hasExitTime = false;
    float exitTime = 1;
    /// Cross-fade length: seconds, or a fraction of the source state's length when
    /// fixedDuration is false.
    float duration = 0;
    bool fixedDuration = true;
    /// Only for any-state transitions: may it restart the state it is already in.
    bool canTransitionToSelf = false;
};

/// What a state plays.
struct AnimatorClip {
    enum class Kind { None, Skeleton, Sprite, Transform };
    Kind kind = Kind::None;
    bool loop = true;
    // Skeleton: an animation of the object's SkeletonAnimation, on a track.
    std::string animation;
    int track = 0;
    // Sprite: pictures shown one after another through the object's SpriteFrameTarget.
    std::vector<std::string> frames;
    float frameRate = 12; // frames per second
    // Transform: keyed offsets of the object's local transform (position and Euler rotation are
    // added to its resting values, scale multiplies them). Any of the three may be absent.
    Timeline position, rotation, scale; // width 3; empty `times` when not keyed
    /// Seconds of one cycle for sprite and transform clips (skeleton clips take the
    /// animation's own length at run time).
    float length = 0;
    /// Events reached on the animator's clock: name, values, time in seconds.
    struct Event {
        float time = 0;
        std::string name;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    std::vector<Event> events; // sorted by time
};

struct AnimatorState {
    std::string name;
    std::string tag;     // free label game code can test ("hurt", "airborne")
    float speed = 1;     // multiplies the clip's playback speed
    AnimatorClip clip;
    std::vector<int> transitions; // indexes into AnimatorController::transitions, in file order
};

struct AnimatorController {
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions; // checked before the current state's own
    int defaultState = 0;
    bool animatesTransform = false; // some state has a transform clip

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

struct AnimatorControllerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Builds a controller from parsed JSON; `file` is used in messages. Throws AnimatorControllerError
/// naming the file and the entry.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& j, const std::string& file);

/// The controller file at a resource path, read through sky::Resources and kept like skeleton
/// data; null with `error` set on failure.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path, std::string& error);
void ClearAnimatorControllerCache();

const char* ParameterTypeName(AnimatorParameterType t);

} // namespace sky
