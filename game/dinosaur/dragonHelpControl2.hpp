#pragma once
// dragonHelpControl2: a dinosaur waiting to be rescued. It owns the dinosaur's event bus and its
// rescue machine ("idle", "help", "waitJump", "jump", "finished", "saved"; the states are the
// dragonControl* classes), watches the helicopter the level hands it, and holds the scripted
// motions of the rescues that need one: the absorb beam, the hop onto a rope or ladder, the walk
// into the grab box.
//
// Lifetime rules that everything here follows:
// - The helicopter and every other object are held through Refs and checked at each use.
// - Routines that must outlive the dinosaur (the camera's way back, the spinning rotor) run on the
//   helicopter and hold nothing of the dinosaur but Refs; everything else runs on the dinosaur and
//   ends when it is deactivated ("saved") or destroyed.
// - A dinosaur that goes away in the middle of its rescue gives the helicopter back to the child
//   (see OnDestroy), so the level can go on.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"
#include "game/core/Dispatcher.hpp"
#include "game/core/FiniteStateMachine.hpp"
#include "game/player/IDragonHelper.hpp"

#include <cstdint>
#include <string>
#include <vector>

class FingerHelper;
class RotationTween;
class dragonAnimation;
class dragonAnimator;
class helicopterMove;

class dragonHelpControl2 : public sky::Component, public IDragonHelper, public sky::GestureListener {
public:
    // Fields, in the order the level data knows them ---------------------------------------------
    ZUVEventSystem::Dispatcher Events;
    FiniteStateMachine FSM;
    /// The player's helicopter object (dragonGetHelicopter).
    sky::Ref<sky::GameObject> helicopter;
    /// A house that breaks once the dinosaur has left it (an IRescueBreakable).
    sky::Ref<sky::Component> destoryCom;
    /// Crocodiles told when the rescue has ended (ICrocodile).
    std::vector<sky::Ref<sky::Component>> eyuControl;
    /// Plants told to grow when the dinosaur is saved (IPlant).
    std::vector<sky::Ref<sky::Component>> fayaControl;
    /// Where the helicopter comes to fetch the dinosaur: its first child, or itself (first frame).
    sky::Ref<sky::GameObject> savePosition;
    /// Carried by the level data; nothing reads it.
    sky::Vec3 SavePos{0, 0, 0};
    sky::Ref<helicopterMove> helicopterCom;
    /// The moving platform the dinosaur stands on (an IMovingPlatform): stopped for the rescue.
    sky::Ref<sky::Component> targetTerrainControl;
    /// A rotor spun up once the dinosaur is on board.
    sky::Ref<RotationTween> targetMono;
    /// A bear that starts shooting when the dinosaur is saved (IBearShooter).
    sky::Ref<sky::Component> bsc;
    /// The level's main and late cameras (first frame).
    sky::Ref<sky::GameObject> mCam, lCam;
    /// Push given to the rope or ladder when the dinosaur lands on it.
    sky::Vec3 jumpForce{0, 0, 0};
    /// Where the dinosaur walks to inside the grab box (local).
    sky::Vec2 handBoxPos{0.75f, 1.55f};
    /// The helicopter's carrying slot's local position before the rescue.
    sky::Vec3 savePosCache{0, 0, 0};
    /// The helicopter's SpeedH before the rescue.
    float currentSpeed = 0;
    /// Landing x on the single rope for a dinosaur facing the other way ("line2" helicopters: the
    /// second one).
    float offset180 = -1.306f;
    float line2Offset180 = -0.173f;
    /// The main camera's z when the rescue started.
    float oldZ = 0;
    /// The helicopter's canShoot before the rescue.
    bool oldValue = false;
    /// Camera z during the rescue.
    float cameraDistance = -6;
    /// Seconds of the hop onto a rope, before its offset.
    float jumpSpeed = 1;
    /// The current rescue state's name, refreshed every physics step.
    std::string currentFSMName = "idle";
    /// A billboard that breaks after the hop (IRescueBillboard).
    sky::Ref<sky::Component> dav;
    sky::Ref<FingerHelper> fingerHelper;
    /// The main camera's culling mask before the rescue.
    std::int32_t cullMask = 0;
    /// A tap sent the helicopter here: the next finger-down calls it off.
    bool isCancel = false;
    /// The running camera routine (on the helicopter).
    sky::RoutineHandle mRep;
    /// The dinosaur's own voice, played when it comes on board.
    std::string audioName;
    /// A thank-you animation shown during the rescue, at mThanklocalPosition[0].
    sky::Ref<sky::GameObject> mThanks;
    std::vector<sky::Vec3> mThanklocalPosition;
    /// The dinosaur's scale inside the grab box.
    sky::Vec3 ScaleFinished{0.85f, 0.85f, 0.85f};
    /// A sea stone that breaks after the hop (ISeaStone), and to which side.
    sky::Ref<sky::Component> scs;
    bool scsLeft = false;
    std::vector<std::string> jumpAudioList{"jump1", "jump2", "jump3"};
    bool isCheck = false;

    static void Reflect(sky::FieldList<dragonHelpControl2>& f);

    // IDragonHelper -------------------------------------------------------------------------------
    void dragonGetHelicopter(sky::GameObject* mp, helicopterMove* hc) override;
    const std::string& getCurrentFSMName() const override { return currentFSMName; }
    ZUVEventSystem::Dispatcher& GetEvents() override { return Events; }
    std::string GetJumpAnimation() const override;

    FiniteStateMachine& GetFiniteStateMachine() { return FSM; }

    // Routines (each does nothing until started) --------------------------------------------------
    /// The absorb rescue: the beam, the wave, then the dinosaur floats up into the saucer.
    sky::Routine helpDragon();
    /// The grab-box rescue: the dinosaur hops into the box, which then closes.
    sky::Routine helpDragonHandBox();
    /// The box is lifted towards the helicopter and its two arms turn up.
    sky::Routine helpDragonHandBoxMove();
    sky::Routine helpDragonHandBoxfrontHinge();
    sky::Routine helpDragonHandBoxbehindHinge();
    /// The box and its arms go back to rest; then the dinosaur is saved.
    sky::Routine helpDragonHandBoxMoveRestore();
    /// Moves the main camera (and the late one with it) to z = repairValue. Holds only Refs, so it
    /// may run on the helicopter after the dinosaur is gone.
    sky::Routine cameraRepair(float repairValue);
    /// Waits, then enters "jump".
    sky::Routine dragonEnterJump(float waitTime);
    /// The hop onto a rope or ladder: under `player`, up to a random height in [YMin, YMax] and
    /// down again while moving to local x `endX`, in jumpSpeed - offset seconds; then "finished".
    sky::Routine jumpTarget(sky::Ref<sky::GameObject> player, float YMin, float YMax, float offset, float endX);
    /// Spins targetMono up (runs on the helicopter, forever, holding only the rotor).
    sky::Routine rotationSlerp();
    /// The pilot smiles once the helicopter is close.
    sky::Routine checkKaixin();

    /// Stops the running camera routine and starts cameraRepair(repairValue) on the helicopter.
    void StartCameraRepair(float repairValue);

    // Helpers the states share -------------------------------------------------------------------
    helicopterMove* Heli() const;
    /// The helicopter's carrying slot, or null.
    sky::GameObject* HeliSavePoint() const;
    sky::SkeletonAnimation* Skeleton() const;
    dragonAnimation* Animation() const;
    dragonAnimator* Animator() const;
    /// The dinosaur is turned to face the other way (local y rotation of 180 degrees).
    bool FacesBack() const;
    /// Puts mThanks at mThanklocalPosition[0] (when given); `show` also switches it on.
    void PlaceThanks(bool show);
    /// Plays a clip once through the audio manager (loop off, full volume).
    static void PlayOnce(const std::string& clip);
    /// Plays the dinosaur's voice after `delay` seconds through the manager's delayed call, unless
    /// the dinosaur is gone by then.
    void PlayVoiceLater(float delay);

    // Engine calls ----------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnFingerDown(const sky::Gesture& g) override;
    void OnTap(const sky::Gesture& g) override;

private:
    // Completion calls of the path tweens, given the tweened object.
    void AnimationEnd(sky::GameObject* tweened);
    void AnimationEndHandBox(sky::GameObject* tweened);
    void AnimationEndHandBoxMove(sky::GameObject* tweened);
    void AnimationEndHandBoxMoveRestore(sky::GameObject* tweened);
    sky::Routine helpDragonEnd();
    sky::Routine restoreBox();
    sky::Routine dragonMove();
    void OnClick();
    /// A rescue that cannot finish (the dinosaur is going away): the child gets the helicopter back.
    void GiveBackHelicopter();
    static sky::Routine CameraRepair(sky::Ref<sky::GameObject> mainCam, sky::Ref<sky::GameObject> lateCam,
                                     float repairValue);
    static sky::Routine RotationSlerp(sky::Ref<RotationTween> rotor);

    bool subscribed_ = false;
    bool warnedNoHelicopter_ = false;
    int clickId_ = 0;
};
