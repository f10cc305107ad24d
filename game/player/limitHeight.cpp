#include "game/player/limitHeight.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/player/GameController.hpp"

void limitHeight::Start() {
    MCF = GameController::_instance;
    m_camera = sky::Camera::Main();
    if (MCF && !MCF->helicopterCorners.empty()) {
        oldLimit = MCF->helicopterCorners[0].y;
        started_ = true;
    }
}

void limitHeight::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!started_ || !MCF || MCF->helicopterCorners.empty() || !other->Go().CompareTag("Player")) return;
    MCF->helicopterCorners[0].y = newLimit;
}

void limitHeight::OnTriggerExit2D(sky::Collider2D* other) {
    if (!started_ || !MCF || MCF->helicopterCorners.empty() || !other->Go().CompareTag("Player")) return;
    MCF->helicopterCorners[0].y = oldLimit;
}
