#pragma once
// The fruit. fruitNewScript: a fruit tree (its direct children with bodies are the fruit) that sheds
// all its fruit when the helicopter flies into it, one after another, each fading away 2 s after it
// lets go. fruitScript: a fruit held on its branch until it has been seen and the child touches it;
// it re-arms once the helicopter is far away, and watches again the next time it comes into view.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"

namespace sky {
class Rigidbody2D;
}
class helicopterMove;

class fruitNewScript : public sky::Component, public sky::ContactListener {
public:
    /// Seconds before a dropped fruit starts to fade, and how long the fade lasts.
    static constexpr float kFadeDelay = 2, kFadeTime = 2;
    /// The pause between two fruit, seconds.
    static constexpr float kGapMin = 0.04f, kGapMax = 0.1f;

    bool isIn = true;

    static void Reflect(sky::FieldList<fruitNewScript>& f);

    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine shed();
};

class fruitScript : public sky::Component, public sky::VisibilityListener {
public:
    /// Beyond this distance (3D) the helicopter has gone and the fruit waits to be seen again.
    static constexpr float kFarAway = 30;

    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::Rigidbody2D> mRigid;
    bool isIn = false;

    static void Reflect(sky::FieldList<fruitScript>& f);

    void Start() override;
    void OnBecameVisible() override;

private:
    sky::Routine watch();
};
