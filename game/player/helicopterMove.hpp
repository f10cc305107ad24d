#pragma once
// helicopterMove: the player's helicopter. It is driven by a target point and a carried smoothing
// velocity rather than by forces: every physics step it moves its body toward `targetPosition` (or a
// point in that direction) with critically damped smoothing. Whoever wants to move the helicopter
// (the finger, the dinosaurs, hazards, the end of the level) writes `targetPosition`, `currVel`,
// `state` and a handful of flags; this component owns nothing else.
//
// The same component carries the cannon, the shock, knock-back and bubble reactions and the pilot's
// faces (helicopterMove_actions.cpp); those operations return routines that the caller starts on
// whichever component should own them.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/gesture.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"

#include <string>
#include <vector>

class ArrowMove;
class FingerHelper;
class ILevel;
class RotationTween;
class helicopterHandControl;

/// The helicopter's rescue tool. The absorb helicopter is a flying saucer with a suction beam.
enum class helpType { ladder = 0, absorb = 1, extract = 2, line = 3, hand = 4, handBox = 5 };
SKY_ENUM(helpType, {"ladder", 0}, {"absorb", 1}, {"extract", 2}, {"line", 3}, {"hand", 4}, {"handBox", 5})

/// control: flies itself to a target set by others; help: held at a rescue or at the end (no
/// clamping to the flight area); fly: the finger steers; stop: parked before take-off; finish: spins
/// down; locked: neither steers nor moves.
enum class helicopterState { control = 0, help = 1, fly = 2, stop = 3, finish = 4, locked = 5 };
SKY_ENUM(helicopterState, {"control", 0}, {"help", 1}, {"fly", 2}, {"stop", 3}, {"finish", 4}, {"locked", 5})

class helicopterMove : public sky::Component, public sky::GestureListener, public sky::ContactListener {
public:
    // Flight ------------------------------------------------------------------------------------
    helicopterState state = helicopterState::stop;
    helpType m_helpType = helpType::ladder;
    /// Rate factor of the propellers' spin-up and spin-down.
    float helicopterLaunchSpeed = 1;
    /// Sideways dead band (world units) of the tilt direction: a target less than this to the right
    /// still tilts the helicopter as if it were to the left.
    float rotationValue = 0;
    /// The value SpeedX approaches while steering.
    float forceL = 10;
    /// Smooth time of the movement smoothing, seconds.
    float SpeedH = 1;
    /// Top speed of the movement smoothing, units per second.
    float SpeedMax = 10;
    /// Height (units) and speed of the hover bob: a triangle wave from 0 up to dyDistance and back.
    float dyDistance = 2;
    float dySpeed = 1;
    /// Local height of a stowed ladder.
    float ladderHideHeight = 1.1f;
    /// Largest tilt, degrees.
    float limitAngle = 35;
    /// Distance the dinosaurs use for the happy face.
    float kaixinDistance = 1.5f;
    /// Drawing order given to a dinosaur on board.
    int sortingDragon = 13;
    /// Strength of the force that makes the rope trail behind.
    float SpeedX = 10;
    /// Glide distance after the finger is lifted (units); grows by 2 per second of steering, to 8.
    float tempLerp = 3;
    bool isFloat = true;
    bool notFloat = false;
    bool isForce = true;
    bool isNotRotation = false;
    bool notRotation = false;
    bool canOperation = true;
    bool canShoot = false;
    bool pointPosition = true;
    bool isHelp = false;
    bool isSave = false;
    bool isInputLaunch = false;
    bool isGround = false;
    sky::Vec3 targetPosition{0, 0, 0};
    /// The look-ahead point of the last pointing step.
    sky::Vec3 endPosition{0, 0, 0};
    /// The smoothing velocity, carried between physics steps and kicked by others.
    sky::Vec3 currVel{0, 0, 0};
    /// Flight area: [0] gives the left edge (x) and the top (y), [1] the right edge and the bottom.
    /// Read from the level controller from the first frame on (its zones change it in place).
    std::vector<sky::Vec3> corners;
    sky::Vec3 screenPosition{0, 0, 0};
    sky::Vec3 mousePositionOnScreen{0, 0, 0};
    sky::Vec3 mousePositionInWorld{0, 0, 0};

    // Parts (authored on the template) ----------------------------------------------------------
    sky::Ref<sky::SkeletonAnimation> playerSkele;
    std::vector<sky::Ref<sky::SkeletonAnimation>> propeller;
    std::vector<sky::Ref<RotationTween>> propellerRotation;
    sky::Ref<sky::GameObject> platform;
    /// The rope components (found on the helicopter on the first frame, when present).
    sky::Ref<sky::Component> hingeJointMove, hingeJointMoveOne;
    sky::Ref<helicopterHandControl> handControl;
    sky::Ref<ArrowMove> arrowMove;
    sky::Ref<FingerHelper> fingerHelper;
    sky::Ref<sky::GameObject> endObject;
    sky::Ref<sky::Rigidbody2D> m_rigid;
    sky::Ref<sky::Camera> cam;
    sky::Ref<sky::AudioSource> mIdleAudio, mMoveAudio;

    // Actions and reactions (helicopterMove_actions.cpp) ------------------------------------------
    /// Fire volleys on its own, one every 2 s, from the first frame.
    bool isFire = false;
    /// The cannon is ready (false during the 2 s reload).
    bool isCD = true;
    /// Barrels; each fires along its own right-pointing axis.
    std::vector<sky::Ref<sky::GameObject>> cannon;
    /// The shell; the resource folder's "Cube" when none is set.
    sky::TemplateRef helicopterAmmo;
    /// Added to a barrel's position to place a new shell.
    sky::Vec3 repairAmmo{0, 0, 0};
    /// Read by the cannon-tower hazard.
    bool cannonturn = false;
    /// The electric-shock effects, switched on only during a shock.
    std::vector<sky::Ref<sky::GameObject>> elecList;
    bool isElec = false;
    std::vector<std::string> lightningHitlist{"lightning hit1", "lightning hit2", "lightning hit3"};
    std::vector<std::string> happyAudioList{"happy1", "happy2", "happy3"};
    /// The carrying slot: rescued dinosaurs become its children.
    sky::Ref<sky::GameObject> savePosition;
    sky::Ref<sky::GameObject> helicopterShining, LightParticleSystem, bubbleHinge;
    /// Offset of the helping position.
    sky::Vec2 repairSP{0, 0};
    bool isNotPlayingAnimation = false;

    static void Reflect(sky::FieldList<helicopterMove>& f);

    // Flight operations ---------------------------------------------------------------------------
    /// The take-off step, run by the physics step while parked.
    void helicopterTakeOff();
    /// Engine sound to "moving": idle loop to 0, move loop to 0.75.
    void moveNormal();
    /// Engine sound to "idling": move loop to 0, idle loop to 0.75.
    void idleNormal();
    /// The finger's last screen position with the helicopter's screen depth.
    sky::Vec3 getMousePositionOnScreen() const { return mousePositionOnScreen; }
    sky::Vec3 getMousePositionInWorld() const { return mousePositionInWorld; }

    // Actions and reactions -----------------------------------------------------------------------
    /// One volley if the cannon is ready; then 2 s of reload (and the next volley with isFire).
    sky::Routine helicopterFire();
    /// The recoil squash of one barrel (its parent's when the barrel draws nothing itself).
    sky::Routine cannonRecoil(sky::Ref<sky::GameObject> item, float tweenTime, float startTime);
    /// After `waitTime` the shell fades out, step by step, while it exists.
    static sky::Routine ammoStartDisAble(sky::Ref<sky::GameObject> ammo, float waitTime);
    /// A knock-back away from the target; input blocked meanwhile, then given back.
    sky::Routine helicopterAddForce(sky::Vec3 dir, float waitTime);
    /// A 1 s shock with sound and the startled face; ignored while one is playing.
    sky::Routine showElect();
    /// When `target` reaches `checkPosition`, the bubble wobbles with a sound.
    sky::Routine paopaoAnimation(sky::Ref<sky::GameObject> PaoPao, sky::Ref<sky::GameObject> target,
                                 sky::Vec2 checkPosition);
    /// Happy face and, 0.2 s later, a happy sound.
    void kaixinbiaoqing();
    /// Startled face, not restarted while it shows.
    void jingyabiaoqing();
    /// Angry face, not restarted while it shows.
    void shengqibiaoqing();

    // Engine calls --------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnFingerDown(const sky::Gesture& g) override;
    void OnFingerUp(const sky::Gesture& g) override;
    void OnTap(const sky::Gesture& g) override;
    void OnCollisionEnter2D(const sky::Collision2D& c) override;
    void OnCollisionExit2D(const sky::Collision2D& c) override;

    /// One step of critically damped smoothing (the usual smooth-damp of games): `current` moves
    /// toward `target` reaching it in about `smoothTime`, never faster than `maxSpeed`, with its
    /// velocity carried in `velocity`. It never overshoots the target.
    static sky::Vec3 SmoothDamp(const sky::Vec3& current, sky::Vec3 target, sky::Vec3& velocity, float smoothTime,
                                float maxSpeed, float deltaTime);
    /// The flight area in use: the level controller's corners once the helicopter has started in a
    /// level, else `corners`.
    const std::vector<sky::Vec3>& FlightCorners() const;

private:
    void TrackFinger();
    void Steering(float dt);
    void Hover(float dt);
    void Tilt(float dt);
    void SpinDown(float dt);
    void BeginTakeOff();
    sky::Vec3 ClampToArea(sky::Vec3 p) const;
    sky::Routine LaunchRoutine(int index);
    sky::Routine FadeVolume(sky::Ref<sky::AudioSource> source, float goal);
    sky::Routine BlinkRoutine();
    sky::Routine DelayedStart(float seconds, std::string clip);
    void CrossFade(sky::Ref<sky::AudioSource>& source, sky::RoutineHandle& fade, float goal);
    void AimStep();
    bool EnemyUnderFinger() const;
    void PlayFace(const std::string& face, bool clearAll);
    void SetElec(bool on);
    void Play(const std::string& clip, float volume);

    /// The level controller (an ILevel) this helicopter started in; empty outside a level.
    sky::Ref<sky::Component> level_;
    ILevel* Level() const;
    sky::RoutineHandle idleFade_, moveFade_;
    bool subscribed_ = false;
};
