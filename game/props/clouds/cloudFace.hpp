#pragma once
// Clouds with a face that react to the helicopter.
//   cloudSpriteScript  while the helicopter stays in the cloud, a face pops out under it every 4 to
//                      6 s, upright or upside down, with one of five skins, kept inside the level.
//   smallCloudBlow     a small cloud that looks at the helicopter and, while it is inside, blows
//                      it sideways every 1.6 s (only in normal flight).
//   UFOControl         a touch plays one of two reactions with a sound, then it idles again.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class Collider2D;
class SkeletonAnimation;
class Renderer;
}
class helicopterMove;

class cloudSpriteScript : public sky::Component, public sky::ContactListener {
public:
    static constexpr float kSayHello = 1, kHidden = 0.5f, kMinGap = 4, kMaxGap = 6;
    static constexpr int kSkins = 5;

    sky::Ref<sky::GameObject> cloudSprite;
    /// Lowest and highest x the face may be put at.
    sky::Vec2 leftRightLimit{-1000, 1000};
    sky::Ref<sky::Renderer> sr;
    sky::Ref<sky::SkeletonAnimation> mSkele;
    sky::Vec3 startPos{0, 0, 0};
    bool isIn = false, isStay = false;

    static void Reflect(sky::FieldList<cloudSpriteScript>& f);
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::Routine hideSequence(float wait);
    sky::Routine showSequence();
};

class smallCloudBlow : public sky::Component, public sky::ContactListener {
public:
    /// The cloud only turns to a helicopter this close (2D).
    static constexpr float kLookRange = 20;
    /// Breath in, then the push, then the pause: one blow every 1.6 s.
    static constexpr float kBreath = 0.8f, kRest = 0.8f;

    sky::Ref<sky::GameObject> smallCloud;
    float aForce = 8;
    sky::Ref<sky::SkeletonAnimation> smallCloudAnimation;
    bool isIN = false;
    sky::Ref<helicopterMove> helicopterCom;
    bool canBlow = false;

    static void Reflect(sky::FieldList<smallCloudBlow>& f);
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::GameObject* cloud() { return smallCloud ? smallCloud.Get() : &Go(); }
    sky::Routine blowWatch();
    sky::Routine blow();
    sky::RoutineHandle watch_;
};

class UFOControl : public sky::Component, public sky::ContactListener {
public:
    sky::Ref<sky::SkeletonAnimation> skeleton;
    std::vector<std::string> AnimationName{"animation2", "animation3"};
    std::vector<float> waitTime{1.533f, 2.367f};
    bool canIn = false;
    std::vector<std::string> audioList{"touch_clouds1", "touch_clouds2"};

    static void Reflect(sky::FieldList<UFOControl>& f);
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine react(int k);
};
