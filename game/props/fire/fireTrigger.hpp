#pragma once
// fireTrigger: a marker on the fire island's trigger objects; it does nothing by itself, so level
// data and tools can find those objects by type.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

class fireTrigger : public sky::Component {
public:
    static void Reflect(sky::FieldList<fireTrigger>&) {}
};
