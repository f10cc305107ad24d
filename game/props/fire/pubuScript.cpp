/*
 * Moves one strip along its local y each frame and, once it is past `endV`, puts it back at
 * `startV`, dropping the overshoot.
 */
#include "game/props/fire/pubuScript.hpp"

#include "engine/core/time.hpp"

void pubuScript::Reflect(sky::FieldList<pubuScript>& f) {
    f.Field("Speed", &pubuScript::Speed).Field("endV", &pubuScript::endV).Field("startV", &pubuScript::startV);
}

void pubuScript::Update() {
    sky::Transform& t = GetTransform();
    sky::Vec3 p = t.LocalPosition();
    p.y += Speed * sky::Time::DeltaTime();
    if (p.y > endV) p.y = startV;
    t.SetLocalPosition(p);
}
