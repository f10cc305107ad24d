/*
 * Ties the helicopter's permission to shoot to whether this object is on screen. Both visibility
 * callbacks go through helicopter(), and do nothing when it finds none.
 */
#include "game/props/fire/fangpaotongScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "game/props/fire/fireTools.hpp"

void fangpaotongScript::Reflect(sky::FieldList<fangpaotongScript>& f) {
    f.Field("helicopterCom", &fangpaotongScript::helicopterCom).Field("m_Skele", &fangpaotongScript::m_Skele).Field("canIn", &fangpaotongScript::canIn);
}

void fangpaotongScript::Start() {
    if (!m_Skele) m_Skele = GetComponent<sky::SkeletonAnimation>();
}

// Keeps the reference once found; while it is empty, the next call asks the level again.
helicopterMove* fangpaotongScript::helicopter() {
    if (!helicopterCom) helicopterCom = fire::LevelHelicopter();
    return helicopterCom.Get();
}

void fangpaotongScript::OnBecameVisible() {
    helicopterMove* heli = helicopter();
    if (!heli) return;
    heli->canShoot = true;
    canIn = true;
}

void fangpaotongScript::OnBecameInvisible() {
    helicopterMove* heli = helicopter();
    if (!heli) return;
    heli->canShoot = false;
    // Steering and turning are given back here, whatever had changed them while the target was
    // visible.
    heli->isNotRotation = false;
    heli->canOperation = true;
    canIn = false;
}
