#pragma once
// AutoAnimatorEnable: an animator that runs only while its object is on screen, so a crowd of
// animated scenery off screen costs nothing.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

namespace sky {
class Animator;
}

/// Keeps the object's state-machine animator running only while a camera sees the object (the
/// object needs a renderer); off from the first frame until then.
class AutoAnimatorEnable : public sky::Component, public sky::VisibilityListener {
public:
    sky::Ref<sky::Animator> m_Animator;
    static void Reflect(sky::FieldList<AutoAnimatorEnable>& f);
    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    bool started_ = false;
};
