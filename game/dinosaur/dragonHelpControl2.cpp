// dragonHelpControl2: creation, hand-over, the machine's tick, the tap and finger handlers, the
// camera, the hop and the small routines. The absorb and grab-box sequences are in
// dragonHelpControl2_sequences.cpp.
#include "game/dinosaur/dragonHelpControl2.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_listener.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/core/zuvTool.hpp"
#include "game/dinosaur/IBearShooter.hpp"
#include "game/dinosaur/ICrocodile.hpp"
#include "game/dinosaur/IMovingPlatform.hpp"
#include "game/dinosaur/IPlant.hpp"
#include "game/dinosaur/IRescueBillboard.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/dinosaur/ISeaStone.hpp"
#include "game/dinosaur/InterfaceRef.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonControlFinished.hpp"
#include "game/dinosaur/dragonControlHelp.hpp"
#include "game/dinosaur/dragonControlIdle.hpp"
#include "game/dinosaur/dragonControlJump.hpp"
#include "game/dinosaur/dragonControlSaved.hpp"
#include "game/dinosaur/dragonControlWaitJump.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/IHingeJointMove.hpp"
#include "game/player/IHingeJointMoveOne.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>
#include <memory>

using sky::Vec2;
using sky::Vec3;

// Carries one dinosaur through its rescue: it owns the state machine, holds the references its
// states share and provides the routines they start. Awake connects events and input, Start
// registers the states and enters "idle", and each physics step updates the machine and copies its
// state name to currentFSMName, which the input handlers and OnDestroy test. dragonGetHelicopter
// supplies the helicopter, without which "idle" does nothing. From there the states and routines
// drive the machine, with jumpTarget ending in "finished" and the "beSaved" event leading to
// "saved". Destruction in mid-rescue gives the helicopter back.
void dragonHelpControl2::Reflect(sky::FieldList<dragonHelpControl2>& f) {
    f.Field("helicopter", &dragonHelpControl2::helicopter);
    InterfaceRef<IRescueBreakable>::Field(f, "destoryCom", "IRescueBreakable", &dragonHelpControl2::destoryCom);
    InterfaceRef<ICrocodile>::ListField(f, "eyuControl", "ICrocodile", &dragonHelpControl2::eyuControl);
    InterfaceRef<IPlant>::ListField(f, "fayaControl", "IPlant", &dragonHelpControl2::fayaControl);
    f.Field("savePosition", &dragonHelpControl2::savePosition)
        .Field("SavePos", &dragonHelpControl2::SavePos)
        .Field("helicopterCom", &dragonHelpControl2::helicopterCom);
    InterfaceRef<IMovingPlatform>::Field(f, "targetTerrainControl", "IMovingPlatform",
                                         &dragonHelpControl2::targetTerrainControl);
    f.Field("targetMono", &dragonHelpControl2::targetMono);
    InterfaceRef<IBearShooter>::Field(f, "bsc", "IBearShooter", &dragonHelpControl2::bsc);
    f.Field("mCam", &dragonHelpControl2::mCam)
        .Field("lCam", &dragonHelpControl2::lCam)
        .Field("jumpForce", &dragonHelpControl2::jumpForce)
        .Field("handBoxPos", &dragonHelpControl2::handBoxPos)
        .Field("savePosCache", &dragonHelpControl2::savePosCache)
        .Field("currentSpeed", &dragonHelpControl2::currentSpeed)
        .Field("offset180", &dragonHelpControl2::offset180)
        .Field("line2Offset180", &dragonHelpControl2::line2Offset180)
        .Field("oldZ", &dragonHelpControl2::oldZ)
        .Field("oldValue", &dragonHelpControl2::oldValue)
        .Field("cameraDistance", &dragonHelpControl2::cameraDistance)
        .Field("jumpSpeed", &dragonHelpControl2::jumpSpeed)
        .Field("currentFSMName", &dragonHelpControl2::currentFSMName);
    InterfaceRef<IRescueBillboard>::Field(f, "dav", "IRescueBillboard", &dragonHelpControl2::dav);
    f.Field("fingerHelper", &dragonHelpControl2::fingerHelper)
        .Field("cullMask", &dragonHelpControl2::cullMask)
        .Field("isCancel", &dragonHelpControl2::isCancel)
        .Field("audioName", &dragonHelpControl2::audioName)
        .Field("mThanks", &dragonHelpControl2::mThanks)
        .Field("mThanklocalPosition", &dragonHelpControl2::mThanklocalPosition)
        .Field("ScaleFinished", &dragonHelpControl2::ScaleFinished);
    InterfaceRef<ISeaStone>::Field(f, "scs", "ISeaStone", &dragonHelpControl2::scs);
    f.Field("scsLeft", &dragonHelpControl2::scsLeft)
        .Field("jumpAudioList", &dragonHelpControl2::jumpAudioList)
        .Field("isCheck", &dragonHelpControl2::isCheck);
}

// ---- creation, first frame, every physics step -----------------------------------------------------

void dragonHelpControl2::Awake() {
    // These two listeners stay for the dinosaur's whole life.
    Events.On("FinishMove", [this] { FSM.Enter("finished"); });
    Events.On("beSaved", [this] { FSM.Enter("saved"); });
    savePosCache = Vec3(0);
    isCancel = false;
    currentFSMName = "idle";
    // There may be no input system; subscribed_ records whether OnDestroy has something to undo.
    if (auto* input = sky::InputSystem::Find(GetEngine())) {
        input->Subscribe(this);
        subscribed_ = true;
    }
}

void dragonHelpControl2::Start() {
    clickId_ = sky::UIListener::Get(&Go())->AddClick([this](sky::GameObject*) { OnClick(); });
    ILevel* level = ILevel::Current();
    if (level) fingerHelper = level->GetFingerHelper();
    // The first child marks where the helicopter should hover, so the order of the children
    // matters. This replaces a savePosition loaded from the level data.
    if (sky::GameObject* first = Go().Child(0)) {
        savePosition = first;
    } else {
        savePosition = &Go();
        sky::Log::Warning("dragonHelpControl2: \"" + Go().Name() +
                          "\" has no child to serve as its save point, so the helicopter comes to the dinosaur itself");
    }
    if (level) {
        // A camera the level does not provide leaves the reference from the level data in place.
        if (auto cam = level->GetMainCamera()) mCam = cam;
        if (auto cam = level->GetLateCamera()) lCam = cam;
    }
    // The states are registered before EntryPoint, which picks the first one by its name.
    FSM.Register("idle", std::make_shared<dragonControlIdle>(this));
    FSM.Register("waitJump", std::make_shared<dragonControlWaitJump>(this));
    FSM.Register("jump", std::make_shared<dragonControlJump>(this));
    FSM.Register("help", std::make_shared<dragonControlHelp>(this));
    FSM.Register("finished", std::make_shared<dragonControlFinished>(this));
    FSM.Register("saved", std::make_shared<dragonControlSaved>(this));
    FSM.EntryPoint("idle");
}

void dragonHelpControl2::FixedUpdate() {
    // level stays null once a helicopter is assigned or the warning has been given, so the check
    // below costs nothing from then on.
    ILevel* level = helicopterCom || warnedNoHelicopter_ ? nullptr : ILevel::Current();
    if (level && level->GetHelicopter()) {
        // The level has its helicopter (from an archive it comes a few frames after the scene) and
        // this dinosaur never heard of it: the level controller does not list it, and it waits
        // forever. Say so once.
        warnedNoHelicopter_ = true;
        sky::Log::Warning("dragonHelpControl2: \"" + Go().Name() +
                          "\" was given no helicopter (is it in the level controller's helpers?), so nothing will rescue it");
    }
    FSM.Update();
    // Copied after the update, so a transition made by an event or a routine between two physics
    // steps shows in currentFSMName only after the next one. Code that needs the name sooner has
    // to write it itself, as "saved" does.
    if (FSState* s = FSM.CurrentState()) currentFSMName = s->StateName();
}

// Both references are stored together or not at all. A helicopter without a savePosition is
// refused, because the hop needs that object as the dinosaur's new parent. A null hc is accepted,
// and "idle" then keeps waiting.
void dragonHelpControl2::dragonGetHelicopter(sky::GameObject* mp, helicopterMove* hc) {
    if (hc && !hc->savePosition) {
        sky::Log::Error("dragonHelpControl2: the helicopter \"" + hc->Go().Name() + "\" has no savePosition, so \"" +
                        Go().Name() + "\" cannot be rescued by it");
        // The error already explains the missing helicopter, so this suppresses the second message
        // from FixedUpdate.
        warnedNoHelicopter_ = true;
        return;
    }
    helicopter = mp;
    helicopterCom = hc;
}

// An empty result means there is no clip to play, also when the dinosaur has no dragonAnimation;
// "jump" tests for it before using the name.
std::string dragonHelpControl2::GetJumpAnimation() const {
    dragonAnimation* a = Animation();
    return a ? a->jumpAnimation : std::string();
}

// ---- shared helpers --------------------------------------------------------------------------------

helicopterMove* dragonHelpControl2::Heli() const { return helicopterCom.Get(); }

// Null without a helicopter, so callers have to check the result.
sky::GameObject* dragonHelpControl2::HeliSavePoint() const {
    helicopterMove* h = Heli();
    return h ? h->savePosition.Get() : nullptr;
}

sky::SkeletonAnimation* dragonHelpControl2::Skeleton() const { return GetComponent<sky::SkeletonAnimation>(); }
dragonAnimation* dragonHelpControl2::Animation() const { return GetComponent<dragonAnimation>(); }
dragonAnimator* dragonHelpControl2::Animator() const { return GetComponent<dragonAnimator>(); }

// Tells a dinosaur turned to face the other way, with half a degree of tolerance: 179.6 counts,
// 179.4 does not.
bool dragonHelpControl2::FacesBack() const {
    return std::fabs(GetTransform().LocalEulerAngles().y - 180.0f) < 0.5f;
}

// Moves the object to the first listed position, if there is one, before showing it. Passing false
// only places it; it does not hide it.
void dragonHelpControl2::PlaceThanks(bool show) {
    if (!mThanks) return;
    if (!mThanklocalPosition.empty()) mThanks->GetTransform().SetLocalPosition(mThanklocalPosition[0]);
    if (show) mThanks->SetActive(true);
}

void dragonHelpControl2::PlayOnce(const std::string& clip) {
    if (auto* audio = App::MgrAudio()) audio->Play(clip, false, 1, 1);
}

void dragonHelpControl2::PlayVoiceLater(float delay) {
    auto* tool = App::MgrTool();
    if (!tool) return;
    // The callback holds a checked reference because the dinosaur may be gone when the delay ends.
    // audioName is read at that moment, not when the call is scheduled.
    sky::Ref<dragonHelpControl2> self(this);
    tool->YieldMethod(delay, [self] {
        if (self) PlayOnce(self->audioName);
    });
}

// ---- input -----------------------------------------------------------------------------------------

void dragonHelpControl2::OnClick() {
    // The shake and its sound are limited to the states before the hop, since from "jump" on the
    // dinosaur's own transform is being moved.
    if (currentFSMName != "idle" && currentFSMName != "waitJump" && currentFSMName != "help") return;
    if (auto* tool = App::MgrTool()) tool->TweenShake(&Go(), 0);
    PlayOnce("press");
}

void dragonHelpControl2::OnTap(const sky::Gesture&) {
    helicopterMove* heli = Heli();
    ILevel* level = ILevel::Current();
    if (heli && level) {
        sky::Collider2D* under = level->getInputObject(true);
        sky::Collider2D* any = under ? level->getInputObject(false) : nullptr;
        // The dinosaur is matched by object name, so two with the same name would both answer the
        // tap. A helicopter that is already helping is left alone.
        if (under && any && any->Go().Tag().find("Helper") != std::string::npos && under->Go().Name() == Go().Name() &&
            heli->state != helicopterState::help && !heli->isHelp) {
            // Fly over by itself; "idle" takes it from there once it is close.
            heli->moveNormal();
            heli->state = helicopterState::control;
            heli->targetPosition = GetTransform().Position();
            // isCancel marks the flight as ordered by this dinosaur's tap, which is what
            // OnFingerDown needs to call it off.
            isCancel = isCheck = true;
        }
    }
    // Once the dinosaur is on board, a tap gives the child the helicopter back while the tool is
    // still being brought in (the extractor needs the helicopter to hold still).
    if (heli && (currentFSMName == "finished" || currentFSMName == "saved") && heli->m_helpType != helpType::extract)
        heli->state = helicopterState::fly;
}

// A new touch cancels the flight begun by OnTap. The state must still be control and isCancel set,
// so a dinosaur that did not send the helicopter leaves it alone.
void dragonHelpControl2::OnFingerDown(const sky::Gesture&) {
    helicopterMove* heli = Heli();
    if (!heli || heli->state != helicopterState::control || !isCancel) return;
    heli->state = helicopterState::fly;
    // Without this the helicopter would keep the dinosaur as its target after the cancel.
    heli->targetPosition = heli->GetTransform().Position();
    isCancel = isCheck = false;
}

// ---- camera ----------------------------------------------------------------------------------------

sky::Routine dragonHelpControl2::cameraRepair(float repairValue) { return CameraRepair(mCam, lCam, repairValue); }

// Glides the main camera to the z given by repairValue and makes the late camera follow in z only.
// It works on its parameters and reads no member of the dinosaur, so it can go on after the
// dinosaur is gone. The loop ends on arrival or when the main camera disappears.
sky::Routine dragonHelpControl2::CameraRepair(sky::Ref<sky::GameObject> mainCam, sky::Ref<sky::GameObject> lateCam,
                                              float repairValue) {
    while (mainCam) {
        sky::Transform& t = mainCam->GetTransform();
        Vec3 p = t.Position();
        // The glide covers a fixed share of the rest and would never quite arrive, so the last
        // 0.02 units are snapped. With a fixed step of 0.02 seconds the share is 0.06, and going
        // from -20 to -10 takes 101 steps, about 2 seconds.
        bool arrived = std::fabs(p.z - repairValue) <= 0.02f;
        Vec3 next = arrived ? Vec3(p.x, p.y, repairValue)
                            : p + (Vec3(p.x, p.y, repairValue) - p) * (3 * sky::Time::FixedDeltaTime());
        // x and y are read afresh on every step, so other code can go on moving the camera
        // sideways during the glide.
        t.SetPosition(next);
        if (lateCam) {
            Vec3 l = lateCam->GetTransform().Position();
            lateCam->GetTransform().SetPosition(Vec3(l.x, l.y, next.z));
        }
        if (arrived) co_return;
        co_await sky::WaitFixedStep{};
    }
}

// Stops this dinosaur's earlier glide first, since two running at once would pull the camera to
// different depths. The new one runs on the helicopter, because the dinosaur is about to be hidden
// or destroyed when "saved" or GiveBackHelicopter calls this. Without a helicopter no new glide
// starts.
void dragonHelpControl2::StartCameraRepair(float repairValue) {
    if (mRep.Running()) sky::RoutineScheduler::Stop(mRep.State());
    mRep = {};
    if (helicopterMove* heli = Heli()) mRep = heli->StartRoutine(cameraRepair(repairValue));
}

// ---- the hop and the small routines ----------------------------------------------------------------

sky::Routine dragonHelpControl2::dragonEnterJump(float waitTime) {
    // The wait is not tied to the state: when it ends, "jump" is entered whatever state the
    // machine is in by then.
    co_await sky::WaitSeconds{waitTime};
    FSM.Enter("jump");
}

// Hops the dinosaur onto player in an arc: y rises to a random height and falls back to 0 while x
// runs evenly to endX. The whole hop lasts jumpSpeed minus offset, so offset must be the smaller
// of the two. With a jumpSpeed of 1 and an offset of 0.4 it rises for 0.3 seconds and falls for
// 0.3.
sky::Routine dragonHelpControl2::jumpTarget(sky::Ref<sky::GameObject> player, float YMin, float YMax, float offset,
                                            float endX) {
    float t = jumpSpeed - offset;
    // Parenting comes before the tweens because they use local coordinates: the arc then travels
    // with the helicopter, and 0 means the slot itself.
    if (player) Go().SetParent(player.Get(), true);
    sky::Tween::LocalMoveY(&Go(), sky::Random::Range(YMin, YMax), t / 2).SetEase(sky::Ease::OutQuad);
    sky::Tween::LocalMoveX(&Go(), endX, t).SetEase(sky::Ease::Linear);
    co_await sky::WaitSeconds{t / 2};
    // Started only after the first half, so that the rising and the falling tween do not both
    // drive y.
    sky::Tween::LocalMoveY(&Go(), 0, t / 2).SetEase(sky::Ease::InQuad);
    co_await sky::WaitSeconds{t / 2};
    FSM.Enter("finished");
}

sky::Routine dragonHelpControl2::rotationSlerp() { return RotationSlerp(targetMono); }

// Slows the rotor to a duration of 10 and then eases it towards 3. Each pass covers a small share
// of the rest: with a frame time of 0.02 seconds it is 0.01, so 10 is followed by 9.93. The loop
// has no end of its own besides the rotor going away.
sky::Routine dragonHelpControl2::RotationSlerp(sky::Ref<RotationTween> rotor) {
    if (!rotor) co_return;
    rotor->SetDuration(10);
    while (true) {
        co_await sky::WaitSeconds{0.05f};
        if (!rotor) co_return;
        rotor->SetDuration(rotor->duration + (3 - rotor->duration) * (0.5f * sky::Time::DeltaTime()));
    }
}

// Waits until the helicopter is nearer than its kaixinDistance, measured in x and y, then calls
// kaixinbiaoqing once and ends.
sky::Routine dragonHelpControl2::checkKaixin() {
    helicopterMove* heli = Heli();
    if (!heli) co_return;
    float distance = heli->kaixinDistance;
    while (true) {
        // Fetched again on each step, because the helicopter can be destroyed while the routine
        // waits.
        heli = Heli();
        if (!heli || !helicopter) co_return;
        Vec3 a = helicopter->GetTransform().Position(), b = GetTransform().Position();
        if (glm::length(Vec2(a.x - b.x, a.y - b.y)) < distance) {
            heli->kaixinbiaoqing();
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

// ---- going away mid-rescue -------------------------------------------------------------------------

void dragonHelpControl2::OnDestroy() {
    if (subscribed_)
        if (auto* input = sky::InputSystem::Find(GetEngine())) input->Unsubscribe(this);
    // In "idle" the rescue has not begun, and "saved" has already returned everything, so only the
    // states between them leave something to give back.
    if (currentFSMName != "idle" && currentFSMName != "saved") GiveBackHelicopter();
}

// Does for an interrupted rescue what "saved" does for a finished one, but without knowing how far
// the rescue got. It therefore resets the tools, the slot, the flight values, the camera and the
// touch input whatever state was reached, checking each partner before using it.
void dragonHelpControl2::GiveBackHelicopter() {
    helicopterMove* heli = Heli();
    // A helicopter that is itself going (a scene change) needs nothing back.
    if (!heli || !heli->Go().ActiveInHierarchy()) return;
    sky::GameObject& hgo = heli->Go();
    sky::GameObject* slot = heli->savePosition.Get();
    // The tools back to rest.
    if (auto* rope = dynamic_cast<IHingeJointMove*>(heli->hingeJointMove.Get())) rope->resetDrag();
    if (auto* one = dynamic_cast<IHingeJointMoveOne*>(heli->hingeJointMoveOne.Get())) one->resetDrag();
    if (helicopterHandControl* hand = heli->handControl.Get()) {
        if (heli->m_helpType == helpType::handBox) {
            // Entries 1 and 2 of both hands are hung back under their own hand before the joints
            // and limits are restored below.
            for (int i : {1, 2}) {
                if (handData* d = hand->getFrontHandData(i))
                    if (d->handTransform && hand->frontHand) d->handTransform->SetParent(hand->frontHand.Get(), true);
                if (handData* d = hand->getBehindHandData(i))
                    if (d->handTransform && hand->behindHand) d->handTransform->SetParent(hand->behindHand.Get(), true);
            }
            hand->setGravityAndEnableHingeJoint(1, true, 0);
            hand->handHingeJointControl(1, false);
            for (int i = 0; i < hand->getBehindHandDataCount(); ++i) {
                hand->restoreBehindLimits(i);
                hand->restoreFrontLimits(i);
            }
        } else if (heli->m_helpType == helpType::hand) {
            for (int i = 0; i < hand->getBehindHandDataCount(); ++i) hand->setHandLimit(i, 0);
        }
    }
    if (slot && heli->m_helpType == helpType::handBox) {
        // The slot may hang under another object in mid-sequence. It has to return to the
        // helicopter first, because savePosCache is applied as a local position.
        if (slot->Parent() != &hgo) slot->SetParent(&hgo, true);
        slot->GetTransform().SetLocalPosition(savePosCache);
    }
    if (heli->helicopterShining) sky::Tween::Scale(heli->helicopterShining.Get(), Vec3(0, 1, 1), 1);
    // The child flies again from where the helicopter is.
    heli->isNotRotation = false;
    heli->canShoot = oldValue;
    heli->state = helicopterState::fly;
    heli->isFloat = true;
    // A currentSpeed of 0 or less means there is no usable speed to restore, so the helicopter
    // keeps its present one: with currentSpeed 0 and SpeedH 6 it stays at 6.
    heli->SpeedH = currentSpeed > 0 ? currentSpeed : heli->SpeedH;
    heli->isSave = false;
    heli->pointPosition = true;
    // Target and velocity are both reset, so the helicopter neither resumes its way to this
    // dinosaur nor drifts on with its old speed.
    heli->targetPosition = hgo.GetTransform().Position();
    heli->currVel = Vec3(0);
    ILevel* level = ILevel::Current();
    if (level)
        if (auto fh = level->GetFingerHelper()) fh->FingerSwitch = true;
    if (level)
        if (auto arrow = level->GetTipArrow()) arrow->isSetObject = true;
    if (mCam && lCam)
        if (auto* cam = mCam->GetComponent<sky::Camera>()) cam->cullingMask = static_cast<std::uint32_t>(cullMask);
    StartCameraRepair(-10);
    // The engine settles back to its hover sound; no rescue sound of this dinosaur plays any more.
    bool fingerDown = fingerHelper && fingerHelper->getFinger();
    // With a finger still down the hover sound is left out.
    if (!fingerDown) heli->idleNormal();
    // Another dinosaur may still wait: the helicopter may go and fetch it, and the arrow shows it.
    heli->isHelp = false;
    if (level && heli->arrowMove) {
        // The dinosaur being destroyed may still be returned as the nearest one waiting, so it is
        // ruled out here.
        if (sky::GameObject* next = level->getShortTarget(); next && next != &Go()) {
            // Unlike in "saved", a missing camera component also triggers the arrow, since the
            // target cannot be shown to be in view.
            auto* cam = mCam ? mCam->GetComponent<sky::Camera>() : nullptr;
            if (!cam || !zuvTool::IsPointInCamera(cam, next->GetTransform().Position()))
                heli->arrowMove->Events.Trigger("arrowControl", true);
        }
        heli->arrowMove->isControl = false;
    }
}
