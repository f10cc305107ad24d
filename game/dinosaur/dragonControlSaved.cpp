/*
 * Ends the rescue in a single pass through OnEnter, which the "beSaved" event of
 * dragonHelpControl2 leads to. The helicopter's joints, flight values and camera are restored
 * first, then the scenery and the touch input, and after that the dinosaur is switched off and
 * counted. The next waiting dinosaur is looked up only once this one reads "saved". Helicopter,
 * level and scenery partners are optional and checked separately, so a missing one does not stop
 * the other steps.
 */
#include "game/dinosaur/dragonControlSaved.hpp"

#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "game/core/zuvTool.hpp"
#include "game/dinosaur/IBearShooter.hpp"
#include "game/dinosaur/ICrocodile.hpp"
#include "game/dinosaur/IMovingPlatform.hpp"
#include "game/dinosaur/IPlant.hpp"
#include "game/dinosaur/IRescueBreakable.hpp"
#include "game/dinosaur/InterfaceRef.hpp"
#include "game/dinosaur/dragonHelpControl2.hpp"
#include "game/player/ArrowMove.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

using sky::Vec3;

void dragonControlSaved::OnEnter(const std::optional<std::string>&) {
    dragonHelpControl2* d = dragonHelp.Get();
    if (!d) return;
    sky::GameObject& dino = d->Go();
    ILevel* level = ILevel::Current();
    helicopterMove* heli = d->Heli();
    // 1. The helicopter back to the child.
    if (heli && heli->Go().ActiveInHierarchy()) {
        helicopterHandControl* hand = heli->handControl.Get();
        if (heli->m_helpType == helpType::hand && hand) {
            // Takes back the limits that "waitJump" eased open, so the arms start from 0 at the
            // next rescue.
            for (int i = 0; i < hand->getBehindHandDataCount(); ++i) hand->setHandLimit(i, 0);
        } else if (heli->m_helpType == helpType::handBox) {
            if (hand) {
                hand->handHingeJointControl(1, false);
                // One index walks both hands, bounded by the count of the behind hand.
                for (int i = 0; i < hand->getBehindHandDataCount(); ++i) {
                    hand->restoreBehindLimits(i);
                    hand->restoreFrontLimits(i);
                }
            }
            // Only this tool puts the slot back, so savePosCache must hold the slot's resting
            // local position by now.
            if (sky::GameObject* slot = d->HeliSavePoint()) slot->GetTransform().SetLocalPosition(d->savePosCache);
        }
        heli->isNotRotation = false;
        // oldValue and currentSpeed are written back as they are, so they must have been filled
        // before this state is entered.
        heli->canShoot = d->oldValue;
        heli->state = helicopterState::fly;
        heli->isFloat = true;
        heli->SpeedH = d->currentSpeed;
        // The glide to z -10 runs on the helicopter, so it does not depend on the dinosaur that is
        // switched off further down.
        d->StartCameraRepair(-10);
    }
    // 2.
    sky::Tween::Kill(&dino);
    // 3.
    for (auto& c : d->eyuControl)
        if (auto* croc = InterfaceRef<ICrocodile>::Of(c)) croc->isEnd = true;
    for (auto& c : d->fayaControl)
        if (auto* plant = InterfaceRef<IPlant>::Of(c)) plant->isShow = true;
    // 4. The platform moves on.
    if (auto* platform = InterfaceRef<IMovingPlatform>::Of(d->targetTerrainControl)) {
        // The component is enabled first because the routine on the next line is started on it.
        d->targetTerrainControl->SetEnabled(true);
        d->targetTerrainControl->StartRoutine(platform->getEndPos());
    }
    // 5.
    if (auto* bear = InterfaceRef<IBearShooter>::Of(d->bsc)) bear->isControl = true;
    // 6.
    if (heli) {
        heli->isSave = false;
        // Making the helicopter's own place its target keeps it from setting off towards an older
        // one.
        heli->targetPosition = heli->Go().GetTransform().Position();
        heli->pointPosition = true;
    }
    // 7.
    if (auto* house = InterfaceRef<IRescueBreakable>::Of(d->destoryCom)) house->controlDestory = true;
    // 8.
    if (level)
        if (auto fh = level->GetFingerHelper()) fh->FingerSwitch = true;
    // 9.
    dino.GetTransform().SetLocalScale(Vec3(1, 1, 1));
    // 10. Only a level with a late camera narrows the main camera again.
    if (level && level->GetLateCamera() && d->mCam)
        if (auto* cam = d->mCam->GetComponent<sky::Camera>()) cam->cullingMask = static_cast<std::uint32_t>(d->cullMask);
    // 11. An inactive dinosaur gets no more physics steps, so its state's name is written now:
    // whoever asks later (the arrow, the level's count of waiting dinosaurs) must read "saved".
    d->currentFSMName = "saved";
    dino.SetActive(false);
    if (level) level->AddHelperCount();
    // 12. The next dinosaur, if one still waits; after the last one the helicopter stays "helping",
    // so nothing starts another rescue.
    if (heli && heli->arrowMove && level)
        if (sky::GameObject* next = level->getShortTarget()) {
            // "idle" starts a rescue only while isHelp is false, so clearing it here is what lets
            // the next dinosaur be fetched.
            heli->isHelp = false;
            auto* cam = d->mCam ? d->mCam->GetComponent<sky::Camera>() : nullptr;
            // The arrow is triggered only for a target outside the camera's view; without a camera
            // component it is not triggered at all.
            if (cam && !zuvTool::IsPointInCamera(cam, next->GetTransform().Position()))
                heli->arrowMove->Events.Trigger("arrowControl", true);
            heli->arrowMove->isControl = false;
        }
    // 13.
    dino.GetTransform().SetLocalScale(Vec3(0, 0, 0));
}
