/*
 * Shocks the helicopter on the first "Player" contact and clears its flag, so later contacts
 * return early.
 */
#include "game/props/thunder/thunderForce.hpp"

#include "game/props/thunder/thunderTools.hpp"

void thunderForce::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isin || !thunder::Tagged(other, "Player")) return;
    thunder::Shock(thunder::HelicopterOf(other->GetGameObject()));
    isin = false;
}
