#pragma once
// shakeDestory: a collapse that shakes the screen. The first time a camera sees the object the main
// camera shakes for 2 s (with its rumble) and 0.2 s in, the controlled house on the same object is
// told to break; it never shakes again.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"

class MainCameraZuv;
class destoryHouse;

class shakeDestory : public sky::Component, public sky::VisibilityListener {
public:
    static constexpr float kShakeTime = 2, kAmount = 0.1f, kBreakAfter = 0.2f;

    sky::Ref<sky::GameObject> mCamera;
    sky::Ref<MainCameraZuv> cameraCom;
    sky::Ref<destoryHouse> destoryCom;
    bool isIn = false;

    static void Reflect(sky::FieldList<shakeDestory>& f);

    void Start() override;
    void OnBecameVisible() override;
};
