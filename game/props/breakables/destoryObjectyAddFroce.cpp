/*
 * Start caches the body that Update then pushes, and both the switch and the force can be set from
 * data.
 */
#include "game/props/breakables/destoryObjectyAddFroce.hpp"

#include "engine/physics/rigidbody2d.hpp"

void destoryObjectyAddFroce::Reflect(sky::FieldList<destoryObjectyAddFroce>& f) {
    f.Field("testAddfroce", &destoryObjectyAddFroce::testAddfroce).Field("froceAdd", &destoryObjectyAddFroce::froceAdd);
}

void destoryObjectyAddFroce::Start() { m_Rigid = GetComponent<sky::Rigidbody2D>(); }

void destoryObjectyAddFroce::Update() {
    if (!testAddfroce) return;
    // An object without a body just skips the push.
    if (auto* body = m_Rigid.Get()) body->AddForce(froceAdd);
}
