#pragma once
// VisibleRange: a visibility proxy. Placed as a child of the object it controls, with a renderer
// that marks the area where that object must be alive; the object is switched on while a camera
// sees the area and off while none does. On its first frame the proxy moves out from under the
// object (to the shared "Visible Root"), so switching the object off does not switch the proxy off.
// Its name shows the state in the hierarchy: "( 0 0 )   " (seen) or "( -  - )   " (not seen).
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"

#include <string>

class VisibleRange : public sky::Component, public sky::VisibilityListener {
public:
    static constexpr const char* kRootName = "Visible Root";
    static constexpr const char* kSeenPrefix = "( 0 0 )   ";
    static constexpr const char* kUnseenPrefix = "( -  - )   ";

    /// Set (to anything) in the level to control the object the proxy was placed under; unset, the
    /// proxy switches nothing and only shows the state in its name.
    sky::Ref<sky::GameObject> _Target;
    std::string m_StartName;
    /// Parent of every proxy of the scene.
    static sky::Ref<sky::GameObject> VisibleRoot;

    static void Reflect(sky::FieldList<VisibleRange>& f);

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    void Show(bool seen);
    bool started_ = false;
};
