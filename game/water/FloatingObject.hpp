#pragma once
// FloatingObject: marks a body that floats in Water. The water measures how deep the part of
// `_Size` round `_Center` lies below its rest top, and pushes the body up by that share of its
// weight (divided by `_Density`), drags it, and with `_FixRotation` turns it back upright.
#include "engine/core/engine.hpp"

class FloatingObject : public sky::Component {
public:
    sky::Vec2 _Center{0, 0};  // local point at which buoyancy is measured
    sky::Vec2 _Size{0, 0};    // extent of the floating part, world units; _Size.y is its height
    float _Density = 1;       // buoyancy is divided by this
    float _SinikDepth = 0;    // depth the body sinks before buoyancy starts, units
    bool _FixRotation = false;

    static void Reflect(sky::FieldList<FloatingObject>& f);

    /// World position of `_Center`.
    sky::Vec2 m_Pos() const;

    /// Checked once, when the water first pushes the body (its colliders are in the world by then):
    /// a `_Size` without height takes the size of the body's colliders and a `_Density` that is not
    /// above 0.05 becomes 1, each with one error naming the field.
    void CheckSettings();

private:
    bool checked_ = false;
};
