#include "game/water/WaterDetector.hpp"

#include "game/water/Water.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

void WaterDetector::Reflect(sky::FieldList<WaterDetector>& f) { f.Field("hitS", &WaterDetector::hitS); }

void WaterDetector::Start() {
    m_Transform = GetGameObject();
    if (sky::GameObject* parent = Go().Parent()) m_Water = parent->GetComponent<Water>();
}

void WaterDetector::OnTriggerEnter2D(sky::Collider2D* other) { Hit(other); }
void WaterDetector::OnTriggerExit2D(sky::Collider2D* other) { Hit(other); }

void WaterDetector::Hit(sky::Collider2D* other) {
    // A trigger pair can begin before this column's first frame (a body resting in the water
    // when the level opens).
    if (m_Water.Empty() && Go().Parent()) m_Water = Go().Parent()->GetComponent<Water>();
    Water* water = m_Water.Get();
    sky::Rigidbody2D* body = other ? other->AttachedRigidbody() : nullptr;
    if (!water || !body) return;
    water->Splash(GetTransform().LocalPosition().x, body->Velocity() * hitS);
}
