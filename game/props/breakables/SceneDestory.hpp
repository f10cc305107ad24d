#pragma once
// SceneDestory: a kill zone under the level that clears fallen debris: whatever enters its trigger
// is destroyed a second later, except the helicopter. The helicopter's own collider is tagged
// "Player", but its body collider and its ladder's links sit on children with other tags; they are
// spared too, since destroying them would tear the helicopter apart.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

class SceneDestory : public sky::Component, public sky::ContactListener {
public:
    static constexpr float kDelay = 1;
    static void Reflect(sky::FieldList<SceneDestory>&) {}
    void OnTriggerEnter2D(sky::Collider2D* other) override;
};
