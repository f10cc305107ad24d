#include "game/player/limitHelicopterEnd.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/player/GameController.hpp"

void limitHelicopterEnd::Start() {
    level_ = GameController::_instance;
    if (!level_ || level_->helicopterCorners.size() < 2) return;
    oldLimit = level_->helicopterCorners[0].y;
    oldLimit2 = level_->helicopterCorners[1].y;
    endObj = level_->endObject;
    started_ = true;
}

void limitHelicopterEnd::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!started_ || !level_ || level_->helicopterCorners.size() < 2 || !other->Go().CompareTag("Player")) return;
    level_->helicopterCorners[0].y = yLimit1;
    level_->helicopterCorners[1].y = yLimit2;
    if (endObj) startValue = endObj->GetTransform().Position().x - other->Go().GetTransform().Position().x;
}

void limitHelicopterEnd::OnTriggerExit2D(sky::Collider2D* other) {
    if (!started_ || !level_ || level_->helicopterCorners.size() < 2 || !other->Go().CompareTag("Player")) return;
    level_->helicopterCorners[0].y = oldLimit;
    level_->helicopterCorners[1].y = oldLimit2;
}
