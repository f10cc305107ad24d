/*
 * Start collects the camera and the house; the first sighting shakes the one and, after a delay,
 * sets controlDestory on the other. isIn keeps this to one time, and a missing camera or house
 * only drops its own half.
 */
#include "game/props/breakables/shakeDestory.hpp"

#include "engine/core/log.hpp"
#include "game/core/zuvTool.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/props/breakables/destoryHouse.hpp"

void shakeDestory::Reflect(sky::FieldList<shakeDestory>& f) {
    f.Field("isIn", &shakeDestory::isIn);
}

void shakeDestory::Start() {
    if (ILevel* level = ILevel::Current()) mCamera = level->GetMainCamera();
    // Outside a level, or when the level gives no camera, the tag is searched instead.
    if (!mCamera) mCamera = GetEngine().FindWithTag("MainCamera");
    if (auto* cam = mCamera.Get()) cameraCom = cam->GetComponent<MainCameraZuv>();
    destoryCom = GetComponent<destoryHouse>();
    if (!destoryCom) sky::Log::Warning("shakeDestory on " + Go().Name() + " has no destoryHouse beside it");
}

void shakeDestory::OnBecameVisible() {
    if (isIn) return;
    isIn = true;
    if (auto* cam = cameraCom.Get()) cam->setShakeCamera(sky::Vec3(kAmount, kAmount, kAmount), kShakeTime);
    sky::Ref<destoryHouse> house = destoryCom;
    // The lambda holds a Ref, so a house destroyed during the delay is skipped.
    zuvTool::YieldMethod(this, kBreakAfter, [house] {
        if (auto* h = house.Get()) h->controlDestory = true;
    });
}
