#pragma once
// ObjectFloating: a prop that bobs on a fixed wave round the height it had when enabled, one full
// bob every 2 pi / perRadian frames, optionally creeping to the right. Not part of any Water: sea
// props that only need to look afloat.
#include "engine/core/engine.hpp"

namespace sky {
class Rigidbody2D;
}

class ObjectFloating : public sky::Component {
public:
    float radian = 0;          // phase of the bob, radians
    float perRadian = 0.03f;   // phase added every frame (not scaled by time)
    float radius = 0.8f;       // height of the bob above and below the rest height, units
    float forwardSpeed = 0;    // upper bound of the sideways drift; 0 = no drift
    bool isUseRigid2d = false; // move through the rigid body instead of the transform
    sky::Vec3 oldPos{0, 0, 0}; // position when enabled; its y is the rest height
    sky::Ref<sky::Rigidbody2D> m_rigid;
    bool isPrint = false;      // log the bob offset every frame

    static void Reflect(sky::FieldList<ObjectFloating>& f);

    void OnEnable() override;
    void Start() override;
    void Update() override;
};
