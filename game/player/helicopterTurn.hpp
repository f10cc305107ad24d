#pragma once
// helicopterTurn: keeps a propeller or a decorative part spinning, either as a physics body kept at
// 400 degrees per second or by turning the object a fixed amount every physics step.
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"

class helicopterTurn : public sky::Component {
public:
    /// Spin a physics body (one is added when the object has none).
    bool usePhysics = false;
    /// Degrees added about the view axis every physics step (without physics).
    float SpeedZ = 0;
    sky::Ref<sky::Rigidbody2D> m_rigid;

    static void Reflect(sky::FieldList<helicopterTurn>& f) {
        f.Field("usePhysics", &helicopterTurn::usePhysics).Field("SpeedZ", &helicopterTurn::SpeedZ);
    }

    void Start() override;
    void FixedUpdate() override;

private:
    sky::Routine KeepSpinning();
};
