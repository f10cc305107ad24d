#pragma once
// Small behaviours levels are assembled from: a follower, an animator that runs only while seen,
// and the re-binding of renderers to the drawing layers installed at run time.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

#include <string>
#include <vector>

namespace sky {
class Animator;
}

/// Every frame puts its object where `tar` is (a save point riding on a moving platform). It
/// follows after the frame's tweens and animations, so it is never a frame behind a moving target.
class repairSavePosition : public sky::Component {
public:
    sky::Ref<sky::GameObject> tar;
    static void Reflect(sky::FieldList<repairSavePosition>& f);
    void LateUpdate() override;
};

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

/// On its first frame, binds each renderer of the object again, by name, to the sorting layer
/// (the render system's named drawing pass) installed at run time. A renderer that came out of an
/// asset archive names its layer as the archive's authors had it; a name the running game does
/// not have would draw silently in "Default", so it is reported with a warning naming the object,
/// the renderer and the layer.
class ApplyCustomShader : public sky::Component {
public:
    /// The renderers bound, in the object's component order.
    std::vector<sky::Ref<sky::Renderer>> m_Materials;
    /// The layer name each of them was bound to ("" where it was not installed).
    std::vector<std::string> m_Shaders;
    void Start() override;
};
