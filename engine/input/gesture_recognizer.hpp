#pragma once
// Marks an object whose components get gestures (tap, drag, finger down and up) from the recognizer.
#include "engine/core/reflect.hpp"
#include "engine/input/gesture.hpp"

namespace sky {

/// While enabled and active, every component of this object that is a GestureListener receives the
/// kinds of gesture switched on here, for every finger on the whole screen. Components elsewhere
/// subscribe themselves with InputSystem::Subscribe instead.
class GestureRecognizer : public Component {
public:
    bool fingerDown = true; // OnFingerDown
    bool fingerUp = true;   // OnFingerUp
    bool tap = true;        // OnTap
    bool drag = true;       // OnDragStart, OnDrag, OnDragEnd

    /// Whether this recognizer passes on gestures of `kind`.
    bool Accepts(GestureKind kind) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(FieldList<GestureRecognizer>& f) {
        f.Field("fingerDown", &GestureRecognizer::fingerDown)
            .Field("fingerUp", &GestureRecognizer::fingerUp)
            .Field("tap", &GestureRecognizer::tap)
            .Field("drag", &GestureRecognizer::drag);
    }
};

} // namespace sky
