/*
 * Holds the scene ready while the helicopter flies to the dinosaur. OnEnter saves the camera,
 * speed and shooting values it is about to change on the dinosaur's control, freezes the platform,
 * and shifts the save point to suit the tool. OnUpdate keeps the helicopter's target on that point
 * and enters "waitJump" once the helicopter is close, slow and has the right tool. OnExit then
 * ends the idle look.
 */
#include "game/dinosaur/dragonControlHelp.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/draw.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/zuvTool.hpp"
#include "game/dinosaur/IMovingPlatform.hpp"
#include "game/dinosaur/InterfaceRef.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/dinosaur/dragonAnimator.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>

using sky::Vec3;

void dragonControlHelp::OnEnter(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = TakeHelicopter(helicopterCom);
    if (!d || !heli) return;
    ILevel* level = ILevel::Current();
    sky::GameObject& dino = d->Go();
    sky::GameObject& hgo = heli->Go();
    const std::string& heliName = hgo.Name();

    // 1.
    heli->isHelp = true;
    // 2. The rescue shows every layer.
    sky::Camera* cam = d->mCam ? d->mCam->GetComponent<sky::Camera>() : nullptr;
    if (cam) {
        // The old mask is kept on the dinosaur's control before all bits are set; the signed field
        // holds the same 32 bits, so a full mask is stored as -1.
        d->cullMask = static_cast<std::int32_t>(cam->cullingMask);
        cam->cullingMask = 0xFFFFFFFFu;
    }
    // 3. Drawn in front of the helicopter.
    if (d->mThanks)
        if (auto* r = d->mThanks->GetComponent<sky::Renderer>()) r->sortingOrder = heli->sortingDragon;
    // A helicopter-line3 leaves the dinosaur's own sorting order alone; the thanks object above is
    // raised for every helicopter.
    if (heliName.find("helicopter-line3") == std::string::npos)
        if (auto* r = dino.GetComponent<sky::Renderer>()) r->sortingOrder = heli->sortingDragon;
    // 4. The platform under the dinosaur holds still.
    if (sky::Component* platform = d->targetTerrainControl.Get()) {
        // Tweens and routines are stopped as well as the component, so that no move already under
        // way carries the dinosaur off. A dinosaur without a platform skips this.
        sky::Tween::Kill(&platform->Go());
        zuvTool::StopAllMethiod(platform);
        platform->SetEnabled(false);
    }
    // 5.
    heli->pointPosition = false;
    // 6. The hands grab from one side only.
    if ((heli->m_helpType == helpType::hand || heli->m_helpType == helpType::handBox) && d->FacesBack()) {
        // Only the turn about y is cleared; the tilt about x and z stays.
        Vec3 e = dino.GetTransform().LocalEulerAngles();
        dino.GetTransform().SetLocalEulerAngles(Vec3(e.x, 0, e.z));
    }
    // 7.
    if (level)
        if (auto fh = level->GetFingerHelper()) fh->FingerSwitch = false;
    // 8.
    if (sky::GameObject* slot = d->HeliSavePoint()) d->savePosCache = slot->GetTransform().LocalPosition();
    // Read before the camera repair starts, so it is the depth from before the rescue.
    if (d->mCam) d->oldZ = d->mCam->GetTransform().Position().z;
    // 9.
    d->StartCameraRepair(d->cameraDistance);
    // 10. The save point, placed for the tool.
    if (sky::GameObject* sp = d->savePosition.Get()) {
        sky::Transform& t = sp->GetTransform();
        // Read after step 6, which may just have turned a dinosaur that is rescued by hand or box.
        bool back = d->FacesBack();
        switch (heli->m_helpType) {
        case helpType::absorb: {
            Vec3 w = t.Position();
            // The beam comes straight down, so only x is aligned with the dinosaur; the authored
            // height stays.
            t.SetPosition(Vec3(dino.GetTransform().Position().x, w.y, w.z));
            break;
        }
        case helpType::ladder:
        case helpType::hand:
        // A world-space offset from the helicopter. The ladder receives a second, local shift
        // below, so its two offsets add up.
        case helpType::handBox: t.SetPosition(t.Position() + Vec3(heli->repairSP.x, heli->repairSP.y, 0)); break;
        case helpType::line:
        case helpType::extract: {
            // Sideways shift in local units: 1 when facing forward, and when facing back 3 for the
            // line or 1.8 for the extractor. A line rescue facing back moves a local x of 2 to 5.
            float side = !back ? 1.0f : heli->m_helpType == helpType::line ? 3.0f : 1.8f;
            Vec3 l = t.LocalPosition();
            t.SetLocalPosition(Vec3(l.x + side, l.y, t.Position().z));
            break;
        }
        }
        if (heli->m_helpType == helpType::ladder) {
            // The ladder shifts by 1.5 facing forward; facing back it is 2.5 for ladder1 and
            // ladder2 and 3 for other names. With repairSP.x at 0.5 and an unscaled, unrotated
            // parent, a forward ladder moves 2 in x altogether.
            float side = 1.5f;
            if (back)
                side = heliName.find("ladder1") != std::string::npos || heliName.find("ladder2") != std::string::npos
                           ? 2.5f
                           : 3.0f;
            Vec3 l = t.LocalPosition();
            t.SetLocalPosition(Vec3(l.x + side, l.y + 0.2f, t.Position().z));
        }
    }
    // 11. Held for the rescue: slower smoothing, no cannon.
    heli->state = helicopterState::help;
    // SpeedH and canShoot are each copied before being overwritten; swapping the order would lose
    // the values to restore.
    d->currentSpeed = heli->SpeedH;
    heli->SpeedH = 1.5f;
    d->oldValue = heli->canShoot;
    heli->canShoot = false;
    // 12.
    if (ArrowMove* arrow = heli->arrowMove.Get()) {
        arrow->Events.Trigger("arrowControl", false);
        arrow->isControl = true;
    }
    // 13.
    if (d->savePosition) heli->targetPosition = d->savePosition->GetTransform().Position();
    // 14.
    if (level)
        if (auto arrow = level->GetTipArrow()) arrow->isSetObject = false;
    // 15.
    heli->isFloat = false;
}

void dragonControlHelp::OnUpdate() {
    dragonHelpControl2* d = dragonHelp.Get();
    helicopterMove* heli = helicopterCom.Get();
    // Without a save point there is nothing to fly to, and this state never moves on by itself.
    if (!d || !heli || !d->savePosition) return;
    Vec3 sp = d->savePosition->GetTransform().Position();
    // The save point may ride on something that moves.
    if (heli->targetPosition != sp) heli->targetPosition = sp;
    if (DistanceXY(sp, heli->Go().GetTransform().Position()) >= 0.5f) return;
    // Both axes must be slow as well, so a helicopter sweeping past does not start the hop: 0.3
    // away with a velocity of (0.6, 0) still waits.
    if (std::fabs(heli->currVel.x) >= 0.5f || std::fabs(heli->currVel.y) >= 0.5f) return;
    bool hasTool = false;
    switch (heli->m_helpType) {
    case helpType::absorb: hasTool = true; break;
    case helpType::ladder:
    // The ladder and extractor use the jointed rope that Rope finds; the line has its own type,
    // found by RopeOne.
    case helpType::extract: hasTool = Rope(heli) != nullptr; break;
    case helpType::line: hasTool = RopeOne(heli) != nullptr; break;
    case helpType::hand:
    case helpType::handBox: hasTool = static_cast<bool>(heli->handControl); break;
    }
    // With no matching tool the state stays as it is, and the error is logged on each update that
    // passes the checks above.
    if (hasTool) d->FSM.Enter("waitJump");
    else sky::Log::Error("Error!");
}

void dragonControlHelp::OnExit(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    if (!d) return;
    // The animator takes precedence, and the skeleton is used only without one. As this runs on
    // leaving, the dinosaur keeps its waiting look during the approach.
    if (dragonAnimator* an = d->Animator()) an->FSM.Enter("help");
    else if (dragonAnimation* a = d->Animation()) a->changeIdleBool(false);
}
