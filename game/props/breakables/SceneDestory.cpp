/*
 * Destroys the entering collider's own object after kDelay, unless it or an ancestor is tagged
 * "Player".
 */
#include "game/props/breakables/SceneDestory.hpp"

#include "engine/physics/collider2d.hpp"

void SceneDestory::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other) return;
    for (sky::GameObject* go = other->GetGameObject(); go; go = go->Parent())
        if (go->CompareTag("Player")) return;
    GetEngine().Destroy(other->GetGameObject(), kDelay);
}
