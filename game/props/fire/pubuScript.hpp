#pragma once
// pubuScript: one strip of falling water. It slides along its local y at `Speed` and wraps from
// `endV` back to `startV`, so a column of strips reads as an endless fall.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

class pubuScript : public sky::Component {
public:
    /// Units per second along local y (negative falls).
    float Speed = 3;
    /// Local y past which the strip wraps, and where it starts again.
    float endV = 20.66f;
    float startV = -9.34f;

    static void Reflect(sky::FieldList<pubuScript>& f);
    void Update() override;
};
