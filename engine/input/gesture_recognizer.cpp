/*
 * Maps each gesture kind to one of four switches, and joins or leaves the input system's list as
 * the component is enabled or disabled.
 */
#include "engine/input/gesture_recognizer.hpp"

#include "engine/input/input_system.hpp"

namespace sky {

bool GestureRecognizer::Accepts(GestureKind kind) const {
    switch (kind) {
    case GestureKind::FingerDown: return fingerDown;
    case GestureKind::FingerUp: return fingerUp;
    case GestureKind::Tap: return tap;
    case GestureKind::DragStart:
    case GestureKind::Drag:
    case GestureKind::DragEnd: return drag;
    }
    return false;
}

void GestureRecognizer::OnEnable() {
    // Without an input system nothing is registered; its constructor later collects the enabled
    // recognizers.
    if (auto* input = InputSystem::Find(GetEngine())) input->AddRecognizer(this);
}

void GestureRecognizer::OnDisable() {
    if (auto* input = InputSystem::Find(GetEngine())) input->RemoveRecognizer(this);
}

} // namespace sky
