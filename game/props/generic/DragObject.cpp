#include "game/props/generic/DragObject.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_listener.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

void DragObject::Reflect(sky::FieldList<DragObject>& f) {
    f.Field("_DragScale", &DragObject::_DragScale).Field("_CurrentPos", &DragObject::_CurrentPos);
}

sky::Camera* DragObject::DragCamera() { return sky::Camera::Main(); }

bool DragObject::Cast(sky::Camera* cam, sky::Vec2 inputPixels, const Plane& plane, sky::Vec3& hit) {
    if (!cam) return false;
    sky::Vec2 s = cam->ScreenPointFromInput(inputPixels);
    sky::Vec3 a = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->nearClipPlane));
    sky::Vec3 b = cam->ScreenToWorldPoint(sky::Vec3(s.x, s.y, cam->farClipPlane));
    sky::Vec3 dir = b - a;
    float denom = glm::dot(plane.normal, dir);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = glm::dot(plane.normal, plane.point - a) / denom;
    hit = a + dir * t;
    return true;
}

void DragObject::Awake() {
    sky::Ref<DragObject> self(this);
    listenerId_ = sky::UIListener::Get(GetGameObject())->AddPress([self](sky::GameObject*, bool pressed) {
        if (auto* d = self.Get()) d->OnPress(pressed);
    });
}

void DragObject::OnDestroy() {
    if (auto* l = Go().GetComponent<sky::UIListener>()) l->Remove(listenerId_);
}

void DragObject::OnEnable() {}

void DragObject::OnPress(bool pressed) {
    const auto& events = GetEngine().Input().ThisFrame();
    sky::Camera* cam = DragCamera();
    if (pressed) {
        if (m_Pressed || !cam) return;
        // The press call does not say which finger it was: it is the one that went down this frame
        // nearest to the object on the screen (several landing in one frame are rare).
        sky::Vec3 s = cam->WorldToScreenPoint(GetTransform().Position());
        sky::Vec2 here = cam->InputFromScreenPoint(sky::Vec2(s.x, s.y));
        const sky::InputEvent* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (auto& e : events)
            if (e.type == sky::InputEvent::Type::Down) {
                float d = glm::length(e.position - here);
                if (d < bestD) bestD = d, best = &e;
            }
        if (!best) return;
        m_TouchID = best->finger;
        m_Pressed = true;
        m_Started = false;
        // Where the finger met the object: on the object's own depth, under the finger.
        Plane atObject{GetTransform().Position(), cam->GetTransform().Forward()};
        sky::Vec3 hit;
        if (!Cast(cam, best->position, atObject, hit)) hit = GetTransform().Position();
        m_Plane = Plane{hit, -cam->GetTransform().Forward()};
        return;
    }
    // A release: ours only if our finger was the one lifted.
    for (auto& e : events)
        if (e.type == sky::InputEvent::Type::Up && e.finger == m_TouchID) {
            m_Pressed = false;
            return;
        }
    if (!GetEngine().Input().FindTouch(m_TouchID)) m_Pressed = false;
}

void DragObject::Update() {
    if (!m_Pressed) return;
    for (auto& e : GetEngine().Input().ThisFrame()) {
        if (e.finger != m_TouchID) continue;
        if (e.type == sky::InputEvent::Type::Up) {
            m_Pressed = false; // lifted without the toolkit noticing (pressed outside any listener)
            return;
        }
        if (e.type == sky::InputEvent::Type::Move) DragTo(e.position);
        if (!m_Pressed || !IsActiveAndEnabled()) return;
    }
}

void DragObject::DragTo(sky::Vec2 inputPixels) {
    sky::Vec3 hit;
    if (!Cast(DragCamera(), inputPixels, m_Plane, hit)) return;
    sky::Vec3 step(0);
    if (m_Started) {
        step = hit - m_LastPos;
        // It has moved: lifting this finger is the end of a drag, not a click.
        if (step != sky::Vec3(0))
            if (auto* ui = sky::UISystem::Find(GetEngine())) ui->CancelClick(m_TouchID);
    }
    m_Started = true;
    m_LastPos = hit;
    // The scale applies along the object's own axes (a backdrop that pans only sideways: (1, 0)).
    sky::Vec3 local = GetTransform().InverseTransformDirection(step);
    local.x *= _DragScale.x;
    local.y *= _DragScale.y;
    MoveBy(GetTransform().TransformDirection(local));
    _CurrentPos = hit;
}

void DragObject::MoveBy(const sky::Vec3& step) { GetTransform().Translate(step); }

void DragObject::OnDisable() { m_Started = false; }
