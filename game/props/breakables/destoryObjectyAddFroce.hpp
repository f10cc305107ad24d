#pragma once
// destoryObjectyAddFroce: a push for trying out breakables in the sandbox: while `testAddfroce` is
// on, the body on this object is pushed by `froceAdd` every frame.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

namespace sky {
class Rigidbody2D;
}

class destoryObjectyAddFroce : public sky::Component {
public:
    bool testAddfroce = false;
    sky::Vec2 froceAdd{0, 0};
    sky::Ref<sky::Rigidbody2D> m_Rigid;

    static void Reflect(sky::FieldList<destoryObjectyAddFroce>& f);
    void Start() override;
    void Update() override;
};
