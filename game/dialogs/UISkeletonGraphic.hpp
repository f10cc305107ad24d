#pragma once
// A skeleton on the UI: shows the SkeletonAnimation of its own object in UI space, drawn with the
// other widgets (in their depth order, under their panels' alpha), instead of by the cameras.
//
// Cameras draw world renderers, and a dialog's character must stay on the screen's plane whatever
// the camera does. So this widget switches the object's SkeletonAnimation off for the cameras and
// the animation system, advances it itself every frame (game time, or unscaled when the skeleton
// says so) and draws its posed pictures. Tracks, listeners and skins are used on the
// SkeletonAnimation as usual. The skeleton's units are the object's local units: UI units at
// scale 1.
#include "engine/animation/skeleton_animation.hpp"
#include "engine/ui/ui_widget.hpp"

class UISkeletonGraphic : public sky::UIWidget {
public:
    static void Reflect(sky::FieldList<UISkeletonGraphic>& f) { ReflectWidget(f); }

    void Awake() override;
    void Update() override;
    void Draw(const sky::UiDrawContext& ctx) override;

    sky::SkeletonAnimation* Skeleton() const { return m_Skeleton.Get(); }

private:
    sky::Ref<sky::SkeletonAnimation> m_Skeleton;
    bool m_Warned = false;
};
