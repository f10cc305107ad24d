#include "engine/ui/ui_scroll_view.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/ui_hit_area.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/ui_widget.hpp"

#include <cmath>

namespace sky {

namespace {
// Velocity on release is measured over the last stretch of the drag only: a finger that stopped
// before lifting throws nothing.
constexpr double kVelocityWindow = 0.1;
// Close enough to a bound to sit on it exactly (parent units).
constexpr float kSettle = 0.5f;

UiRect Transformed(const Mat4& m, const UiRect& r) {
    UiRect out = UiRect::Empty();
    Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (auto& c : corners) {
        Vec4 p = m * Vec4(c, 0, 1);
        out.Include({p.x, p.y});
    }
    return out;
}

void AddBounds(const GameObject* go, const Mat4& parentInv, UiRect& out) {
    if (!go->ActiveInHierarchy()) return;
    Mat4 m = parentInv * go->GetTransform().LocalToWorld();
    for (auto& c : go->Components()) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        if (auto* w = dynamic_cast<UIWidget*>(c.get())) {
            UiRect r = w->LocalRect();
            if (r.Size().x > 0 || r.Size().y > 0) out = out.Union(Transformed(m, r));
        } else if (auto* h = dynamic_cast<UIHitArea*>(c.get())) {
            UiRect r = h->LocalRect();
            if (!r.IsEmpty()) out = out.Union(Transformed(m, r));
        }
    }
    for (std::size_t i = 0; i < go->ChildCount(); ++i) AddBounds(go->Child(i), parentInv, out);
}

float Axis(Vec2 v, int a) { return a == 0 ? v.x : v.y; }
} // namespace

Vec2 UIScrollView::Mask() const {
    switch (movement) {
    case UiScrollMovement::Horizontal: return {1, 0};
    case UiScrollMovement::Vertical: return {0, 1};
    case UiScrollMovement::Both: return {1, 1};
    }
    return {0, 0};
}

Mat4 UIScrollView::ParentWorld() const {
    GameObject* p = GetGameObject()->Parent();
    return p ? p->GetTransform().LocalToWorld() : Mat4(1.0f);
}

Vec2 UIScrollView::LocalXY() const {
    Vec3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

UiRect UIScrollView::ContentBounds() const {
    UiRect out = UiRect::Empty();
    AddBounds(GetGameObject(), glm::inverse(ParentWorld()), out);
    return out;
}

UiRect UIScrollView::Viewport() const {
    Mat4 parentInv = glm::inverse(ParentWorld());
    for (GameObject* g = GetGameObject()->Parent(); g; g = g->Parent()) {
        auto* panel = g->GetComponent<UIPanel>();
        if (panel && panel->Enabled() && panel->clipping)
            return Transformed(parentInv * g->GetTransform().LocalToWorld(), panel->LocalClip());
    }
    UIRoot* root = GetGameObject()->GetComponentInParent<UIRoot>();
    if (!root) return UiRect::Empty();
    UiSpace space;
    if (UISystem* sys = UISystem::Find(GetEngine())) space = sys->Space();
    return Transformed(parentInv * root->GetTransform().LocalToWorld(), space.Bounds());
}

Vec2 UIScrollView::Correction(const UiRect& content, const UiRect& view, UiScrollMovement movement) {
    Vec2 c{0, 0};
    if (content.IsEmpty() || view.IsEmpty()) return c;
    if (movement != UiScrollMovement::Vertical) {
        // Left-aligned when narrower than the view; otherwise no gap on either side.
        if (content.Size().x <= view.Size().x) c.x = view.min.x - content.min.x;
        else if (content.min.x > view.min.x) c.x = view.min.x - content.min.x;
        else if (content.max.x < view.max.x) c.x = view.max.x - content.max.x;
    }
    if (movement != UiScrollMovement::Horizontal) {
        // Top-aligned when shorter than the view (y grows upwards); otherwise no gap.
        if (content.Size().y <= view.Size().y) c.y = view.max.y - content.max.y;
        else if (content.max.y < view.max.y) c.y = view.max.y - content.max.y;
        else if (content.min.y > view.min.y) c.y = view.min.y - content.min.y;
    }
    return c;
}

Vec2 UIScrollView::Overshoot() const { return Correction(ContentBounds(), Viewport(), movement); }

bool UIScrollView::Moving() const {
    if (dragging_) return false;
    return velocity_ != Vec2(0) || glm::length(Overshoot()) > 0;
}

void UIScrollView::MoveBy(Vec2 delta) {
    delta *= Mask();
    if (delta == Vec2(0)) return;
    Vec3 p = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition(p + Vec3(delta, 0));
}

void UIScrollView::ResetPosition() {
    velocity_ = Vec2(0);
    UiRect content = ContentBounds(), view = Viewport();
    if (content.IsEmpty() || view.IsEmpty()) return;
    Vec2 d{0, 0};
    if (movement != UiScrollMovement::Vertical) d.x = view.min.x - content.min.x;
    if (movement != UiScrollMovement::Horizontal) d.y = view.max.y - content.max.y;
    MoveBy(d);
}

void UIScrollView::Update() {
    float dt = Time::UnscaledDeltaTime();
    if (dragging_ || dt <= 0) return;
    UiRect content = ContentBounds(), view = Viewport();
    if (content.IsEmpty() || view.IsEmpty()) {
        velocity_ = Vec2(0);
        return;
    }
    if (velocity_ != Vec2(0)) {
        Vec2 d = velocity_ * dt * Mask();
        MoveBy(d);
        content.min += d;
        content.max += d;
        velocity_ *= std::exp(-deceleration * dt);
        if (glm::length(velocity_) < stopSpeed) velocity_ = Vec2(0);
    }
    Vec2 c = Correction(content, view, movement) * Mask();
    // A glide ends at a bound; from there the spring takes the content back inside.
    if (c.x != 0) velocity_.x = 0;
    if (c.y != 0) velocity_.y = 0;
    if (c != Vec2(0)) {
        Vec2 step = c * std::min(springStrength * dt, 1.0f);
        if (glm::length(c - step) < kSettle) step = c;
        MoveBy(step);
    }
}

void UIScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0);
    samples_.clear();
}

float UIScrollView::AlongMovement(Vec2 uiDelta) const {
    switch (movement) {
    case UiScrollMovement::Horizontal: return std::abs(uiDelta.x);
    case UiScrollMovement::Vertical: return std::abs(uiDelta.y);
    case UiScrollMovement::Both: return glm::length(uiDelta);
    }
    return 0;
}

void UIScrollView::BeginDrag(double time) {
    dragging_ = true;
    velocity_ = Vec2(0);
    // The first sample comes with the first movement: the jump that catches up with the finger when
    // the list takes it over is no part of the throw.
    samples_.clear();
}

void UIScrollView::DragBy(Vec2 uiDelta, double time) {
    if (!dragging_) return;
    // From UI space into the parent's units (the parent may be scaled).
    Mat4 parentToUi(1.0f);
    if (UIRoot* root = GetGameObject()->GetComponentInParent<UIRoot>())
        parentToUi = glm::inverse(root->GetTransform().LocalToWorld()) * ParentWorld();
    Vec4 d4 = glm::inverse(parentToUi) * Vec4(uiDelta, 0, 0);
    Vec2 d = Vec2(d4.x, d4.y) * Mask();
    // The part of the movement that takes the content further past a bound follows only partly.
    UiRect content = ContentBounds(), view = Viewport();
    Vec2 before = Correction(content, view, movement);
    Vec2 after = Correction({content.min + d, content.max + d}, view, movement);
    for (int a = 0; a < 2; ++a) {
        float grew = std::abs(Axis(after, a)) - std::abs(Axis(before, a));
        if (grew <= 0 || Axis(d, a) == 0) continue;
        float inward = Axis(after, a) > 0 ? 1.f : -1.f;
        (a == 0 ? d.x : d.y) += inward * grew * (1 - elasticity);
    }
    MoveBy(d);
    samples_.push_back({time, LocalXY()});
    while (samples_.size() > 2 && samples_.front().time < time - 1.0) samples_.erase(samples_.begin());
}

void UIScrollView::EndDrag(double time) {
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = Vec2(0);
    if (samples_.size() < 2) return;
    const Sample& last = samples_.back();
    if (last.time < time - kVelocityWindow) return; // the finger rested before it was lifted
    std::size_t base = samples_.size() - 1;
    while (base > 0 && samples_[base - 1].time >= last.time - kVelocityWindow) --base;
    if (base == samples_.size() - 1) --base; // one sample in the window: measure from the one before
    double span = last.time - samples_[base].time;
    if (span <= 1e-6) return;
    velocity_ = (last.position - samples_[base].position) / static_cast<float>(span) * Mask();
    // Released outside the bounds: no glide, the spring alone brings it back.
    Vec2 c = Overshoot();
    if (c.x != 0) velocity_.x = 0;
    if (c.y != 0) velocity_.y = 0;
    samples_.clear();
}

} // namespace sky
