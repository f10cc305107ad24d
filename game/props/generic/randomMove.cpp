/*
 * Moves an object through wander steps around the place it started from. A step is a coroutine:
 * getEndPos waits, draws a pause and a goal, waits again and calls StartMove, which turns the
 * object and builds the tween. When a single move completes, AnimationEnd starts the next step, so
 * the cycle feeds itself. A repeating move does not complete, so it keeps its goal until another
 * step is started from outside or by enabling the component again.
 */
#include "game/props/generic/randomMove.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

#include <cmath>

void randomMove::Reflect(sky::FieldList<randomMove>& f) {
    f.Field("moveT", &randomMove::moveT)
        .Field("CircleR", &randomMove::CircleR)
        .Custom(
            "rectData", "RectData",
            [](randomMove& c, const sky::Json& j, sky::LoadContext&) {
                // The values are collected in a local RectData and assigned only at the end, so a
                // throw halfway leaves the component's rectData as it was. Keys left out become 0.
                if (!j.is_object()) throw sky::FieldError("expected {\"widthMin\", \"widthMax\", \"heightMax\", \"heightMin\"}, got " + sky::JsonTypeName(j));
                RectData r;
                for (auto& [key, value] : j.items()) {
                    float* slot = key == "widthMin"    ? &r.widthMin
                                  : key == "widthMax"  ? &r.widthMax
                                  : key == "heightMax" ? &r.heightMax
                                  : key == "heightMin" ? &r.heightMin
                                                       : nullptr;
                    if (!slot) throw sky::FieldError("unknown key \"" + key + "\" (RectData has widthMin, widthMax, heightMax, heightMin)");
                    if (!value.is_number() || !std::isfinite(value.get<double>()))
                        throw sky::FieldError("\"" + key + "\" must be a number, got " + sky::JsonTypeName(value));
                    *slot = value.get<float>();
                }
                c.rectData = r;
            },
            [](const randomMove& c, sky::SaveContext&) {
                return sky::Json{{"widthMin", c.rectData.widthMin}, {"widthMax", c.rectData.widthMax},
                                 {"heightMax", c.rectData.heightMax}, {"heightMin", c.rectData.heightMin}};
            })
        .Field("waitTime", &randomMove::waitTime)
        .Field("speed", &randomMove::speed)
        .Field("speedTime", &randomMove::speedTime)
        .Field("isUseTime", &randomMove::isUseTime)
        .Field("isUsePath", &randomMove::isUsePath)
        .Field("tweenPathName", &randomMove::tweenPathName)
        .Field("loopType", &randomMove::loopType)
        .Field("easeType", &randomMove::easeType)
        .Field("realTurn", &randomMove::realTurn)
        .Field("isRotate", &randomMove::isRotate)
        .Field("startPos", &randomMove::startPos)
        .Field("endPos", &randomMove::endPos);
}

void randomMove::Start() {
    // The figure may be drawn by a skeleton on the object itself or on a child of it.
    skeleton_ = Go().GetComponentInChildren<sky::SkeletonAnimation>(true);
    // Replaces whatever startPos was loaded with. Later goals are offsets from this point and not
    // from the last goal, so the wandering does not drift away.
    startPos = GetTransform().Position();
    started_ = true;
    StartRoutine(getEndPos());
}

void randomMove::OnEnable() {
    // The first enable comes before Start, which begins the first step itself.
    if (started_) StartRoutine(getEndPos());
}

// Stops a waiting step but leaves move_ alone. A move that completes while the component is
// disabled starts no new step, because AnimationEnd checks for that; OnEnable does it instead.
void randomMove::OnDisable() { StopAllRoutines(); }

sky::Vec3 randomMove::DrawGoal() const {
    if (moveT == moveType::Circle) {
        // Uniform over the disc: the radius goes with the square root of a uniform draw.
        float r = std::sqrt(sky::Random::Value());
        // A draw of 0.25 gives r = 0.5: a quarter of the goals fall within half the radius, which
        // holds a quarter of the area. Without the root they would crowd around the centre.
        float a = sky::Random::Range(0.0f, 6.2831853f);
        return startPos + sky::Vec3(std::cos(a) * r, std::sin(a) * r, 0) * CircleR;
    }
    // The limits are relative: with startPos.x at 10, widthMin -3 and widthMax 3, the goal's x
    // lies between 7 and 13.
    return startPos + sky::Vec3(sky::Random::Range(rectData.widthMin, rectData.widthMax),
                                sky::Random::Range(rectData.heightMin, rectData.heightMax), 0);
}

sky::Routine randomMove::getEndPos() {
    // If step 4 is still waiting when another call raises step_ to 5, step 4 finds the mismatch
    // after its wait and ends without moving anything.
    const unsigned mine = ++step_;
    co_await sky::WaitFixedStep{};
    if (mine != step_) co_return;
    // Sorting the two limits lets a pair entered as (2, 1) work like (1, 2).
    float pause = sky::Random::Range(std::min(waitTime.x, waitTime.y), std::max(waitTime.x, waitTime.y));
    endPos = DrawGoal();
    // Takes the lean out but keeps the facing. Half the pause is used, so the figure is upright
    // before the next move leans it again.
    if (isRotate) sky::Tween::LocalRotate(GetGameObject(), sky::Vec3(0, faceY_, 0), pause / 2);
    co_await sky::WaitSeconds{pause};
    if (mine != step_) co_return;
    StartMove();
}

void randomMove::StartMove() {
    sky::GameObject* go = GetGameObject();
    // A duration of 0 is accepted, a speed of 0 is not, since such a move would never arrive.
    // Returning here starts no further step, so the wandering rests until getEndPos is started
    // again.
    if (isUseTime ? speedTime < 0 : speed <= 0) {
        sky::Log::Warning("randomMove on \"" + go->Path() + "\": " +
                          (isUseTime ? "speedTime is below 0" : "speed must be above 0") + ", so it stays where it is");
        return;
    }
    // A move still repeating from before (a loop that was interrupted) would fight the new one.
    move_.Kill();
    // On a path endPos goes unused, and facing and lean are left as they are.
    if (isUsePath) {
        move_ = sky::Tween::MovePath(go, tweenPathName, isUseTime ? speedTime : speed);
    } else {
        // A goal straight above or below counts as left.
        const bool right = endPos.x > GetTransform().Position().x;
        if (realTurn) {
            faceY_ = right ? 180.0f : 0.0f;
            // The z angle is carried over so that a lean still in progress does not snap upright
            // on the turn.
            sky::Vec3 e = GetTransform().LocalEulerAngles();
            GetTransform().SetLocalEulerAngles(sky::Vec3(0, faceY_, e.z));
        } else if (auto* sk = skeleton_.Get()) {
            sk->SetFlipX(right);
        }
        // The lean keeps the facing: a figure turned round leans into its own way of going.
        if (isRotate) sky::Tween::LocalRotate(go, sky::Vec3(0, faceY_, right ? -30.0f : 30.0f), 2);
        move_ = sky::Tween::Move(go, endPos, isUseTime ? speedTime : speed);
    }
    if (!move_.IsActive()) return; // refused (an unknown path, say): the tween piece has said why
    // Without isUseTime the number given to the tween is a speed: 6 units at speed 2 take 3
    // seconds.
    move_.SetEase(easeType).SetSpeedBased(!isUseTime);
    if (loopType == moveLoopType::loop) move_.SetLoops(-1, sky::LoopType::Restart);
    else if (loopType == moveLoopType::pingPong) move_.SetLoops(-1, sky::LoopType::PingPong);
    // The callbacks hold a reference they check instead of a bare this, because the tween may
    // outlive the component.
    sky::Ref<randomMove> self(this);
    move_.OnStart([self] {
        if (auto* s = self.Get()) s->AnimationStart();
    });
    move_.OnComplete([self] {
        if (auto* s = self.Get()) s->AnimationEnd();
    });
}

void randomMove::AnimationEnd() {
    // A repeating move never completes; a single one hands over to the next step.
    if (loopType != moveLoopType::none) return;
    // Empties the handle so that MoveTween reports no move during the coming pause.
    move_ = {};
    if (IsActiveAndEnabled()) StartRoutine(getEndPos());
}
