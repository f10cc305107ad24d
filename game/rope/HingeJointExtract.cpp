/*
 * Binds the assembly's three object references to field names, so that reflection can reach them.
 */
#include "game/rope/HingeJointExtract.hpp"

void HingeJointExtract::Reflect(sky::FieldList<HingeJointExtract>& f) {
    f.Field("ladderRightLine", &HingeJointExtract::ladderRightLine)
        .Field("ladderLeftLine", &HingeJointExtract::ladderLeftLine)
        .Field("ladderCenter", &HingeJointExtract::ladderCenter);
}
