#pragma once
// Decoration clouds. cloudMove only picks a random depth once; CloudSmartMove drifts right through a
// band round the main camera and, leaving it on one side, comes back on the other at a new speed,
// size and its own height above the camera; a third of the time it first stays away for 3 s.
// snowCloudScript marks the snow island's clouds and does nothing itself.
#include "engine/core/engine.hpp"

namespace sky {
class SpriteRenderer;
}

class cloudMove : public sky::Component {
public:
    static void Reflect(sky::FieldList<cloudMove>& f);
    void Start() override;
};

class CloudSmartMove : public sky::Component {
public:
    /// How long a cloud stays away after a re-entry that hides it.
    static constexpr float kHideSeconds = 3;

    /// Width of the band round the camera, authored for a 4:3 view (scaled to the real one).
    float MoveWidth = 80;
    float MinSpeed = 0.1f, MaxSpeed = 0.5f;
    float m_Speed = 0;
    sky::Ref<sky::GameObject> m_Transform;
    /// The main camera's object.
    sky::Ref<sky::GameObject> m_Camera;
    /// Height above the camera at which the cloud comes back.
    float m_Y = 0;
    bool m_HideFlag = false;
    sky::Ref<sky::SpriteRenderer> m_Sprite;

    static void Reflect(sky::FieldList<CloudSmartMove>& f);
    void Start() override;
    void FixedUpdate() override;

private:
    /// Puts the cloud at the band's edge a (-0.5 left, +0.5 right) with a new speed and size.
    void reEnter(float a);
    bool ready_ = false;
};

class snowCloudScript : public sky::Component {
public:
    static void Reflect(sky::FieldList<snowCloudScript>&) {}
};
