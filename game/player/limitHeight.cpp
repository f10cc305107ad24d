/*
 * Swaps the height of the first flight corner while an object tagged "Player" is inside the
 * trigger. Start keeps the starting height in oldLimit, replacing any loaded value, and the
 * trigger calls do nothing until that has succeeded.
 */
#include "game/player/limitHeight.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/player/ILevel.hpp"

namespace {
// Looked up afresh on each call, so a level that has gone or has no corners yields null.
std::vector<sky::Vec3>* CornersOf(const sky::Ref<sky::Component>& level) {
    ILevel* l = ILevel::Of(level);
    return l && !l->FlightCorners().empty() ? &l->FlightCorners() : nullptr;
}
} // namespace

void limitHeight::Start() {
    if (ILevel* level = ILevel::Current()) MCF = level->RoutineHost();
    m_camera = sky::Camera::Main();
    if (auto* corners = CornersOf(MCF)) {
        oldLimit = (*corners)[0].y;
        started_ = true;
    }
}

void limitHeight::OnTriggerEnter2D(sky::Collider2D* other) {
    auto* corners = CornersOf(MCF);
    if (!started_ || !corners || !other->Go().CompareTag("Player")) return;
    (*corners)[0].y = newLimit;
}

void limitHeight::OnTriggerExit2D(sky::Collider2D* other) {
    auto* corners = CornersOf(MCF);
    if (!started_ || !corners || !other->Go().CompareTag("Player")) return;
    (*corners)[0].y = oldLimit;
}
