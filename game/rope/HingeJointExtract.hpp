#pragma once
// HingeJointExtract: a marker on the extractor assembly naming its two lines and centre strand.
// It does nothing by itself; the helicopter's HingeJointMove moves the assembly.
#include "engine/core/engine.hpp"

class HingeJointExtract : public sky::Component {
public:
    sky::Ref<sky::GameObject> ladderRightLine, ladderLeftLine, ladderCenter;

    static void Reflect(sky::FieldList<HingeJointExtract>& f);
};
