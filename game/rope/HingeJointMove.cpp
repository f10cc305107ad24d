// HingeJointMove: letting the ladder down, the winding steps, the extractor's rise and return.
#include "game/rope/HingeJointMove.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/rope/RopeLinks.hpp"

#include <algorithm>
#include <cmath>

using sky::Rigidbody2D;
using sky::Vec3;
namespace links = rope_links;

namespace {

using Strand = std::vector<sky::Ref<Rigidbody2D>>;

// Fills three arrays that share one index, the child's place under `parent`. A child without a
// rigid body leaves a null entry but keeps its slot, so `bodies[i]`, `ys[i]` and `xs[i]` still
// speak of the same link. Positions are local to the strand's parent.
void ReadStrand(sky::GameObject* parent, Strand& bodies, std::vector<float>& ys, std::vector<float>& xs) {
    std::size_t n = parent->ChildCount();
    bodies.assign(n, {});
    ys.assign(n, 0);
    xs.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        sky::GameObject* link = parent->Child(i);
        bodies[i] = link->GetComponent<Rigidbody2D>();
        Vec3 p = link->GetTransform().LocalPosition();
        ys[i] = p.y;
        xs[i] = p.x;
    }
}

// Null for an empty strand as well as for one whose first link is gone.
Rigidbody2D* First(const Strand& s) { return s.empty() ? nullptr : s.front().Get(); }

// Where the first link is now, not where it was authored; 0 when there is none. Callers use it as
// the column that the rest of the strand keeps to.
float FirstX(const Strand& s) {
    Rigidbody2D* f = First(s);
    return f ? links::Local(f).x : 0.0f;
}

// Skips missing links instead of stopping at them, and hands over the link's original index, so
// `fn` can look up the authored position in the matching arrays.
template <class F> void ForEachPresent(const Strand& s, F&& fn) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (Rigidbody2D* rb = s[i].Get()) fn(rb, i);
}

void Play(const std::vector<std::string>& list) {
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(list, false);
}

void MultPlay(const char* clip) {
    if (auto* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}

// The object's own skeleton wins over one on a child; null when there is neither.
sky::SkeletonAnimation* SkeletonOf(sky::GameObject& go) {
    if (auto* s = go.GetComponent<sky::SkeletonAnimation>()) return s;
    return go.GetComponentInChildren<sky::SkeletonAnimation>();
}

} // namespace

// The strand and position arrays are reflected too, but Awake rebuilds or clears them, so values
// they held before it do not last.
void HingeJointMove::Reflect(sky::FieldList<HingeJointMove>& f) {
    f.Field("ladderRight", &HingeJointMove::ladderRight)
        .Field("ladderLeft", &HingeJointMove::ladderLeft)
        .Field("ladderCenter", &HingeJointMove::ladderCenter)
        .Field("isRestore", &HingeJointMove::isRestore)
        .Field("rigidRight", &HingeJointMove::rigidRight)
        .Field("rigidLeft", &HingeJointMove::rigidLeft)
        .Field("rigidCenter", &HingeJointMove::rigidCenter)
        .Field("helicopterCom", &HingeJointMove::helicopterCom)
        .Field("initialYR", &HingeJointMove::initialYR)
        .Field("initialYL", &HingeJointMove::initialYL)
        .Field("initialYC", &HingeJointMove::initialYC)
        .Field("initialXR", &HingeJointMove::initialXR)
        .Field("initialXL", &HingeJointMove::initialXL)
        .Field("initialXC", &HingeJointMove::initialXC)
        .Field("restoreSpeed", &HingeJointMove::restoreSpeed)
        .Field("repairDragon", &HingeJointMove::repairDragon)
        .Field("addForceCoe", &HingeJointMove::addForceCoe)
        .Field("restoreAngle", &HingeJointMove::restoreAngle)
        .Field("ladderAll", &HingeJointMove::ladderAll)
        .Field("initialYAll", &HingeJointMove::initialYAll)
        .Field("isPlayerAudio", &HingeJointMove::isPlayerAudio)
        .Field("releaseList", &HingeJointMove::releaseList)
        .Field("HingeExtractHeight", &HingeJointMove::HingeExtractHeight)
        .Field("jumpAudioList", &HingeJointMove::jumpAudioList);
}

// ---- creation and first frame ----------------------------------------------------------------------

void HingeJointMove::Awake() {
    // The authored shape is read before anything moves a link: it is where each link hangs.
    if (ladderRight && ladderLeft && ladderCenter) {
        ReadStrand(ladderRight.Get(), rigidRight, initialYR, initialXR);
        ReadStrand(ladderLeft.Get(), rigidLeft, initialYL, initialXL);
        ReadStrand(ladderCenter.Get(), rigidCenter, initialYC, initialXC);
    } else {
        // One unset strand empties all three. The loops over links then find nothing to do, rather
        // than working on half a ladder with positions that match no link.
        for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter}) s->clear();
        for (auto* v : {&initialYR, &initialYL, &initialYC, &initialXR, &initialXL, &initialXC}) v->clear();
    }
}

void HingeJointMove::Start() {
    if (ladderRight) ladderAll = ladderRight->Parent();
    // The assembly's home height, to which HingeJoint2DAllResotre brings it back. It has to be
    // read before HingeJoint2DAllMove first raises the assembly.
    if (ladderAll) initialYAll = ladderAll->GetTransform().LocalPosition().y;
    helicopterCom = GetComponent<helicopterMove>();
    resetDrag();
}

bool HingeJointMove::HelicopterAlive() const { return IsAlive() && Go().IsAlive(); }

// ---- physics switches ------------------------------------------------------------------------------

void HingeJointMove::disableHingeJoint2D(bool isTo0) {
    // The side lines lose their speed and spin before they are frozen, so no old motion is left in
    // them. The centre strand below is frozen without that, and its x is left alone whatever
    // `isTo0` says.
    for (Strand* s : {&rigidRight, &rigidLeft}) {
        for (auto& ref : *s) {
            Rigidbody2D* rb = ref.Get();
            if (!rb) break; // a rope ends at its first missing link
            rb->SetVelocity(sky::Vec2(0, 0));
            rb->SetAngularVelocity(0);
            if (isTo0) {
                Vec3 p = links::Local(rb);
                // Puts the link in the first link's column at its own height: with the first link
                // at x 0.3, a link at (0.5, -2) goes to (0.3, -2, 0).
                rb->GetTransform().SetLocalPosition(Vec3(FirstX(*s), p.y, 0));
            }
            links::Freeze(rb, false);
        }
    }
    for (auto& ref : rigidCenter) {
        Rigidbody2D* rb = ref.Get();
        if (!rb) break;
        links::Freeze(rb, true);
    }
}

void HingeJointMove::enableHingeJoint2D(float restoreCenter) {
    // The side lines take the component's `restoreAngle`, while the centre strand takes the angle
    // from the caller; HingeJoint2DRestore passes -179.
    for (Strand* s : {&rigidRight, &rigidLeft})
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) { links::Release(rb, restoreAngle, false); });
    ForEachPresent(rigidCenter, [&](Rigidbody2D* rb, std::size_t) { links::Release(rb, restoreCenter, true); });
}

// Holds a single link in place: a kinematic body ignores forces and gravity. `isenAble` decides
// whether its hinges stay on meanwhile.
void HingeJointMove::disableHingeJoint2D(Rigidbody2D* item, bool isenAble) {
    if (!item) return;
    item->SetVelocity(sky::Vec2(0, 0));
    item->SetAngularVelocity(0);
    item->SetBodyType(sky::RigidbodyType2D::Kinematic);
    links::SetHinges(item, isenAble);
    item->SetGravityScale(0);
}

void HingeJointMove::enableHingeJoint2D(Rigidbody2D* item, bool isenAble) {
    if (!item) return;
    links::Release(item, -179, true);
}

// Changes gravity alone; body types, hinges and speeds stay as they are. To hold the links still,
// disableHingeJoint2D is needed as well, as in HingeJoint2DMove.
void HingeJointMove::hingeJointClearGravity() {
    for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter})
        ForEachPresent(*s, [](Rigidbody2D* rb, std::size_t) { rb->SetGravityScale(0); });
}

void HingeJointMove::hingeJointSetGravity() {
    // Sets a plain 1 on each link present, not a value remembered from before
    // hingeJointClearGravity.
    for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter})
        ForEachPresent(*s, [](Rigidbody2D* rb, std::size_t) { rb->SetGravityScale(1); });
}

// ---- placing ---------------------------------------------------------------------------------------

void HingeJointMove::SetLocalPositionHingeJoint2D(const Vec3& setPosition, bool isHMove) {
    for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter}) {
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) {
            // With `isHMove` and the first link at x 0.3, that link goes to 0.25 and the ones
            // after it to 0.2. Without it, all links land on `setPosition`, which is local to
            // their strand.
            Vec3 p = setPosition;
            // Read again for every link, so the first link itself moves too and the rest sit
            // one more step to the left: the stack tucks in just beside where the rope hangs.
            if (isHMove) p.x = FirstX(*s) - 0.05f;
            rb->GetTransform().SetLocalPosition(p);
        });
    }
}

void HingeJointMove::SetPositionHingeJoint2D(const Vec3& setPosition, bool isHMove) {
    for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter}) {
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) {
            // Read before the link is moved: for the first link itself, the move below would
            // already have changed the answer.
            float firstX = FirstX(*s);
            rb->GetTransform().SetPosition(setPosition);
            if (isHMove) {
                Vec3 p = links::Local(rb);
                // `setPosition` is a world position, so only the local x is put back. The strand
                // keeps its column and takes its height and depth from the new place.
                rb->GetTransform().SetLocalPosition(Vec3(firstX, p.y, p.z));
            }
        });
    }
}

// Puts the links back at the local positions Awake read, with z at 0. The extractor routines call
// this after each move of the assembly, so the strands keep their shape while it travels instead
// of swinging out of it.
void HingeJointMove::HoldAuthoredShape() {
    auto hold = [](const Strand& s, const std::vector<float>& xs, const std::vector<float>& ys) {
        ForEachPresent(s, [&](Rigidbody2D* rb, std::size_t i) { rb->GetTransform().SetLocalPosition(Vec3(xs[i], ys[i], 0)); });
    };
    hold(rigidRight, initialXR, initialYR);
    hold(rigidLeft, initialXL, initialYL);
    hold(rigidCenter, initialXC, initialYC);
}

void HingeJointMove::HingeJointrepairAngle() {
    for (Strand* s : {&rigidRight, &rigidLeft, &rigidCenter}) {
        ForEachPresent(*s, [](Rigidbody2D* rb, std::size_t) {
            rb->GetTransform().SetLocalEulerAngles(Vec3(0, 0, -179.9f));
            // Spin left over from before would turn the link away from its new angle in the next
            // physics step.
            rb->SetAngularVelocity(0);
            links::TurnTo(rb, -179.9f);
        });
    }
}

// ---- forces, damping, limits -----------------------------------------------------------------------

void HingeJointMove::AddForceHingeJoint2D(const Vec3& dir, sky::ForceMode2D mode) {
    for (Strand* s : {&rigidRight, &rigidLeft})
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) {
            // Multiplying by the mass gives heavy and light links the same acceleration: with
            // `dir.x` 2, `addForceCoe` 3 and mass 0.5 the force is 3, which makes 6 for that link
            // and for any other. The push is purely horizontal and goes to the side lines only.
            rb->AddForce(sky::Vec2(dir.x * rb->Mass() * addForceCoe, 0), mode);
        });
}

// Heavier damping for the centre strand alone; resetDrag is its counterpart and returns the strand
// to the values Start gave it.
void HingeJointMove::setDrag() {
    ForEachPresent(rigidCenter, [](Rigidbody2D* rb, std::size_t) {
        rb->SetDrag(15);
        rb->SetAngularDrag(2);
    });
}

void HingeJointMove::resetDrag() {
    ForEachPresent(rigidCenter, [](Rigidbody2D* rb, std::size_t) {
        rb->SetDrag(4);
        rb->SetAngularDrag(0.05f);
    });
}

// Damps all three strands, with the right line's turning held back twice as much as the others'.
// Undo it with resetAllDrag: resetDrag would leave both side lines damped.
void HingeJointMove::setAllDrag() {
    auto set = [](const Strand& s, float angular) {
        ForEachPresent(s, [&](Rigidbody2D* rb, std::size_t) {
            rb->SetDrag(15);
            rb->SetAngularDrag(angular);
        });
    };
    set(rigidCenter, 1);
    set(rigidLeft, 1);
    set(rigidRight, 2);
}

void HingeJointMove::resetAllDrag() {
    for (Strand* s : {&rigidCenter, &rigidLeft, &rigidRight})
        ForEachPresent(*s, [](Rigidbody2D* rb, std::size_t) {
            rb->SetDrag(4);
            rb->SetAngularDrag(0.05f);
        });
}

// Narrows the side lines' hinges to 45 degrees either way and keeps their old limits by instance
// id for resetLimits. Call resetLimits before calling this again: the table is rebuilt on each
// call, so a second call in a row would store -45 and 45 as the old limits.
void HingeJointMove::setLimits() {
    limitDic.clear();
    for (Strand* s : {&rigidRight, &rigidLeft})
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) {
            auto* hinge = rb->GetComponent<sky::HingeJoint2D>();
            if (!hinge) return;
            limitDic[rb->Go().InstanceId()] = sky::Vec2(hinge->LowerAngle(), hinge->UpperAngle());
            hinge->SetLimits(-45, 45);
        });
}

void HingeJointMove::resetLimits() {
    for (Strand* s : {&rigidLeft, &rigidRight})
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) {
            auto it = limitDic.find(rb->Go().InstanceId());
            // A link that had no hinge when setLimits ran, or a call without setLimits before it,
            // has no entry and keeps its limits.
            if (it == limitDic.end()) return;
            if (auto* hinge = rb->GetComponent<sky::HingeJoint2D>()) hinge->SetLimits(it->second.x, it->second.y);
        });
}

// Tells whether the ladder has come to rest: one link outside the bounds is enough for false. The
// bounds may come in either order. With 5 and -5, the sideways speed may lie from -5 to 5 and the
// turning from -4 to 5. Vertical speed is not looked at, and an empty ladder counts as at rest.
bool HingeJointMove::checkHingeJoint2D(float checkMax, float checkMin) {
    float hi = std::max(checkMax, checkMin);
    float lo = std::min(checkMax, checkMin);
    for (const Strand* s : {&rigidRight, &rigidLeft, &rigidCenter})
        for (auto& ref : *s) {
            Rigidbody2D* rb = ref.Get();
            if (!rb) continue;
            float vx = rb->Velocity().x;
            float w = rb->AngularVelocity();
            // The ladder asks a little more of the turning than of the swinging: its lower bound on
            // the angular velocity is one degree per second higher.
            if (vx > hi || vx < lo || w > hi || w < lo + 1) return false;
        }
    return true;
}

// ---- letting down ----------------------------------------------------------------------------------

sky::Routine HingeJointMove::HingeJoint2DRestore(float moveTime) {
    sky::Ref<HingeJointMove> self(this);
    Play(releaseList);
    while (true) {
        // `self` is tested first because the component may go while the routine waits, and
        // HelicopterAlive() is a call on that component.
        if (!self || !HelicopterAlive()) co_return;
        float step = moveTime * links::Step();
        bool allInPlace = true;
        auto lower = [&](const Strand& s, const std::vector<float>& ys, float x) {
            ForEachPresent(s, [&](Rigidbody2D* rb, std::size_t i) {
                // At or below its authored height counts: a link is never pulled back up.
                if (links::Local(rb).y - ys[i] < 0.01f) return;
                // A single link still above its height keeps the loop going for another physics
                // step.
                allInPlace = false;
                links::StepTowards(rb, x, ys[i], step);
            });
        };
        // Both columns are read before any link moves in this pass. The centre strand is steered
        // midway between them: 0.4 on the right and -0.2 on the left give 0.1.
        float rightX = FirstX(rigidRight), leftX = FirstX(rigidLeft);
        lower(rigidRight, initialYR, rightX);
        lower(rigidLeft, initialYL, leftX);
        lower(rigidCenter, initialYC, (rightX + leftX) / 2);
        if (allInPlace) {
            // The links go back to physics together, once the last one is down. Released one by
            // one, the free ones would swing and pull while their neighbours are still being
            // placed by hand.
            enableHingeJoint2D(-179);
            isRestore = false;
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

// ---- winding up ------------------------------------------------------------------------------------

sky::Routine HingeJointMove::HingeJoint2DMove(Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond,
                                              float moveTime, float determineValue, float upHeight) {
    // Makes one winding step per start and has no loop, so the ladder is wound up by starting it
    // again and again. The checks come after the wait because the helicopter or the dinosaur may
    // have gone by then.
    sky::Ref<HingeJointMove> self(this);
    co_await sky::WaitSeconds{waitSecond};
    if (!self || !HelicopterAlive() || !IDragonHelper::Of(control2)) co_return;
    if (isPlayerAudio) {
        Play(releaseList);
        // Lowered here so that the following steps stay silent; nothing in this routine raises it
        // again.
        isPlayerAudio = false;
    }
    hingeJointClearGravity();
    // Passing false leaves the side links at their present x; the steps below draw them into the
    // first link's column.
    disableHingeJoint2D(false);
    float step = moveTime * links::Step();
    for (const Strand* s : {&rigidRight, &rigidLeft, &rigidCenter}) {
        float x = FirstX(*s);
        ForEachPresent(*s, [&](Rigidbody2D* rb, std::size_t) { links::StepTowards(rb, x, upHeight, step); });
    }
    // With 10 rungs, index 7 reaching `upHeight` starts drawing the dinosaur in, and index 9 ends
    // the winding. The size checks matter because the count is unsigned: `n - 3` on a shorter
    // strand would wrap to a huge index.
    std::size_t n = rigidCenter.size();
    // The rungs near the bottom reaching the top means the dinosaur is nearly up: start drawing it
    // to its seat; the last rung up means the ladder is in.
    if (n >= 3)
        if (Rigidbody2D* rb = rigidCenter[n - 3].Get(); rb && std::fabs(links::Local(rb).y - upHeight) < 0.1f)
            StartRoutine(moveSavePosition(control2, moveTime));
    if (n >= 1)
        if (Rigidbody2D* rb = rigidCenter[n - 1].Get(); rb && std::fabs(links::Local(rb).y - upHeight) < 0.1f) {
            // Straightens the links first and then freezes them, so the wound ladder is held at
            // that angle.
            HingeJointrepairAngle();
            disableHingeJoint2D(false);
        }
}

// Makes one step of drawing the dinosaur to `repairDragon`. HingeJoint2DMove starts it anew on
// each winding step for which the third rung from the end is at the top, so the approach lasts as
// long as the winding goes on. Coming within 0.1 of the seat triggers "beSaved".
sky::Routine HingeJointMove::moveSavePosition(sky::Ref<sky::Component> control2, float moveTime) {
    sky::Ref<HingeJointMove> self(this);
    co_await sky::WaitFixedStep{};
    IDragonHelper* dino = IDragonHelper::Of(control2);
    // A step started just before the dinosaur was saved (and hidden) has nothing left to do: it
    // must not tell the dinosaur a second time.
    if (!self || !dino || !control2->Go().ActiveInHierarchy()) co_return;
    sky::Transform& t = control2->GetTransform();
    t.SetLocalRotation(sky::Quat(1, 0, 0, 0));
    t.SetLocalPosition(links::LerpXY(t.LocalPosition(), repairDragon.x, repairDragon.y, moveTime * links::Step()));
    if (links::DistanceXY(t.LocalPosition(), repairDragon) < 0.1f) dino->GetEvents().Trigger("beSaved");
}

// ---- the extractor ---------------------------------------------------------------------------------

sky::Routine HingeJointMove::HingeJoint2DAllMove(sky::Ref<sky::Component> control2, float waitTime) {
    // First of three routines that hand over to one another: this one raises the assembly,
    // dragonMove2D brings the dinosaur to its seat, and HingeJoint2DAllResotre returns the
    // assembly and reports the rescue. The helicopter's body is held from here until the last one
    // ends, so an early exit in between has to call ReleaseHelicopterBody while the component
    // still exists.
    sky::Ref<HingeJointMove> self(this);
    co_await sky::WaitSeconds{waitTime};
    if (!self || !HelicopterAlive() || !ladderAll || !IDragonHelper::Of(control2)) co_return;
    // The helicopter holds still in the air while the assembly works. It gets its own body type back
    // once the assembly is home again: left kinematic, it would fly through every hill from then on.
    if (auto* body = GetComponent<Rigidbody2D>()) {
        // Remembered only on the first hold. A second start while the body is held would read
        // Kinematic here and later give that back as the helicopter's own type.
        if (!heldStill_) bodyTypeBeforeExtract_ = body->BodyType();
        heldStill_ = true;
        body->SetBodyType(sky::RigidbodyType2D::Kinematic);
    }
    Vec3 start = ladderAll->GetTransform().LocalPosition();
    Vec3 target(start.x, HingeExtractHeight, start.z);
    MultPlay("reverse");
    // The rise moves in physics steps only, so its speed is the same whatever the frame rate.
    co_await sky::WaitFixedStep{};
    while (true) {
        if (!self) co_return;
        if (!HelicopterAlive() || !ladderAll || !IDragonHelper::Of(control2)) {
            ReleaseHelicopterBody(); // the dinosaur went: nothing more to hold still for
            co_return;
        }
        sky::Transform& all = ladderAll->GetTransform();
        all.SetLocalPosition(zuvTool::TargetMove(all.LocalPosition(), target, 2 * links::Step()));
        HoldAuthoredShape();
        if (std::fabs(all.LocalPosition().y - HingeExtractHeight) < 0.01f) {
            // The body stays kinematic across the handover; the routines that follow release it.
            StartRoutine(dragonMove2D(control2));
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine HingeJointMove::dragonMove2D(sky::Ref<sky::Component> control2) {
    sky::Ref<HingeJointMove> self(this);
    co_await sky::WaitSeconds{sky::Random::Range(0.1f, 0.2f)};
    // Looked up again after each wait, since the dinosaur may be gone by then and an old pointer
    // would no longer hold.
    IDragonHelper* dino = IDragonHelper::Of(control2);
    if (!self) co_return;
    if (!dino) {
        ReleaseHelicopterBody();
        co_return;
    }
    sky::Transform& t = control2->GetTransform();
    if (links::FacesBack(t)) t.SetLocalRotation(sky::Quat(1, 0, 0, 0));
    std::string jump = dino->GetJumpAnimation();
    // A dinosaur without a jump animation skips it but still waits the 0.4 s below, so the timing
    // stays the same.
    if (!jump.empty())
        if (auto* skeleton = SkeletonOf(control2->Go())) skeleton->SetAnimation(0, jump, false);
    co_await sky::WaitSeconds{0.4f};
    if (!self) co_return;
    if (!IDragonHelper::Of(control2)) {
        ReleaseHelicopterBody();
        co_return;
    }
    Play(jumpAudioList);
    co_await sky::WaitFixedStep{};
    while (true) {
        dino = IDragonHelper::Of(control2);
        if (!self) co_return;
        if (!dino) {
            ReleaseHelicopterBody();
            co_return;
        }
        sky::Transform& d = control2->GetTransform();
        d.SetLocalPosition(links::LerpXY(d.LocalPosition(), repairDragon.x, repairDragon.y, 2 * links::Step()));
        if (links::DistanceXY(d.LocalPosition(), repairDragon) < 0.5f) {
            // Within 0.5 the dinosaur is set exactly on its seat, so the return starts from the
            // same local place whatever the last step left over.
            d.SetLocalPosition(repairDragon);
            StartRoutine(HingeJoint2DAllResotre(control2));
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

// Does nothing unless a hold is on, so several exits may call it and a body that was not held
// keeps its type. Clearing the flag lets the next extraction remember the type afresh.
void HingeJointMove::ReleaseHelicopterBody() {
    if (!heldStill_) return;
    heldStill_ = false;
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetBodyType(bodyTypeBeforeExtract_);
}

sky::Routine HingeJointMove::HingeJoint2DAllResotre(sky::Ref<sky::Component> control2) {
    sky::Ref<HingeJointMove> self(this);
    MultPlay("reverse");
    while (true) {
        IDragonHelper* dino = IDragonHelper::Of(control2);
        if (!self) co_return;
        if (!HelicopterAlive() || !ladderAll || !dino) {
            ReleaseHelicopterBody();
            co_return;
        }
        sky::Transform& all = ladderAll->GetTransform();
        Vec3 p = all.LocalPosition();
        // The target takes x and z from the present position, so only the height changes on the
        // way home.
        all.SetLocalPosition(zuvTool::TargetMove(p, Vec3(p.x, initialYAll, p.z), 2 * links::Step()));
        HoldAuthoredShape();
        if (std::fabs(all.LocalPosition().y - initialYAll) < 0.01f) {
            // The body is released before the event goes out, so whoever handles "beSaved" already
            // finds the helicopter with its own body type. `dino` was looked up in this same pass
            // with no wait since.
            ReleaseHelicopterBody();
            dino->GetEvents().Trigger("beSaved");
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}
