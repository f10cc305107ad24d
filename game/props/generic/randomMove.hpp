#pragma once
// randomMove: a wanderer. From where it started it picks a random point nearby (in a circle or a
// rectangle of offsets), waits a moment, glides there (or along a named path) and picks the next
// one. Dinosaurs stand on it as a moving platform (IMovingPlatform): during a rescue they stop it
// and later start getEndPos() on it again.
#include "engine/core/engine.hpp"
#include "engine/tween/tween.hpp"
#include "game/dinosaur/IMovingPlatform.hpp"

#include <string>

namespace sky {
class SkeletonAnimation;
}

/// Shape of the area around the start point the goals are drawn from.
enum class moveType { Circle = 0, Rect = 1 };
SKY_ENUM(moveType, {"Circle", 0}, {"Rect", 1})

/// How a move repeats once it has reached its goal.
enum class moveLoopType { none = 0, loop = 1, pingPong = 2 };
SKY_ENUM(moveLoopType, {"none", 0}, {"loop", 1}, {"pingPong", 2})

/// Offsets from the start point of the rectangle goals are drawn from.
struct RectData {
    float widthMin = 0;
    float widthMax = 0;
    float heightMax = 0;
    float heightMin = 0;
};

class randomMove : public sky::Component, public IMovingPlatform {
public:
    moveType moveT = moveType::Circle;
    float CircleR = 2;
    RectData rectData;
    /// Pause before each move, seconds: (min, max), both included.
    sky::Vec2 waitTime{1, 2};
    /// Units per second, or with isUseTime the move's duration in seconds (speedTime).
    float speed = 1;
    float speedTime = 1;
    bool isUseTime = false;
    /// Follow the level's path named tweenPathName instead of going straight to the goal.
    bool isUsePath = false;
    std::string tweenPathName;
    moveLoopType loopType = moveLoopType::none;
    sky::Ease easeType = sky::kDefaultEase;
    /// Face the way it goes by turning the object round (y 180); otherwise by mirroring its skeleton.
    bool realTurn = false;
    /// Lean into the move, and straighten up while waiting.
    bool isRotate = false;
    sky::Vec3 startPos{0, 0, 0};
    sky::Vec3 endPos{0, 0, 0};

    static void Reflect(sky::FieldList<randomMove>& f);

    /// One wander step: waits for the physics step, draws the pause and the goal, waits, moves.
    sky::Routine getEndPos() override;
    /// The move reached its goal (or one pass of a repeating move ended: see loopType).
    void AnimationEnd();
    /// The move began. Nothing to do: kept so a move's start has a place to hook into.
    void AnimationStart() {}

    /// The move tween under way (empty between moves).
    const sky::TweenHandle& MoveTween() const { return move_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartMove();
    /// The goal drawn from the area around startPos.
    sky::Vec3 DrawGoal() const;

    sky::Ref<sky::SkeletonAnimation> skeleton_;
    sky::TweenHandle move_;
    bool started_ = false;
    // Each wander step takes a number; a step that finds a newer one has begun (someone started
    // getEndPos while one was waiting) gives way, so there is only ever one goal being pursued.
    unsigned step_ = 0;
    float faceY_ = 0; // the y turn of the last facing (realTurn), kept while leaning
};
