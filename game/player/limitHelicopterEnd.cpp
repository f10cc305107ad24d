/*
 * Swaps the heights of the first two flight corners while an object tagged "Player" is inside the
 * trigger. Start saves both starting heights and the end object, and started_ keeps the trigger
 * calls idle until those heights are known.
 */
#include "game/player/limitHelicopterEnd.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/player/ILevel.hpp"

namespace {
// Both corners are written together, so a list with fewer than two counts as none.
std::vector<sky::Vec3>* CornersOf(const sky::Ref<sky::Component>& level) {
    ILevel* l = ILevel::Of(level);
    return l && l->FlightCorners().size() >= 2 ? &l->FlightCorners() : nullptr;
}
} // namespace

void limitHelicopterEnd::Start() {
    ILevel* level = ILevel::Current();
    if (level) level_ = level->RoutineHost();
    auto* corners = CornersOf(level_);
    if (!corners) return;
    oldLimit = (*corners)[0].y;
    oldLimit2 = (*corners)[1].y;
    endObj = level->GetEndObject();
    started_ = true;
}

void limitHelicopterEnd::OnTriggerEnter2D(sky::Collider2D* other) {
    auto* corners = CornersOf(level_);
    if (!started_ || !corners || !other->Go().CompareTag("Player")) return;
    (*corners)[0].y = yLimit1;
    (*corners)[1].y = yLimit2;
    // Measured anew on each entry: an end at x 100 and a helicopter at x 80 give 20.
    if (endObj) startValue = endObj->GetTransform().Position().x - other->Go().GetTransform().Position().x;
}

void limitHelicopterEnd::OnTriggerExit2D(sky::Collider2D* other) {
    auto* corners = CornersOf(level_);
    if (!started_ || !corners || !other->Go().CompareTag("Player")) return;
    (*corners)[0].y = oldLimit;
    (*corners)[1].y = oldLimit2;
}
