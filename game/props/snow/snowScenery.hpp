#pragma once
// Scenery markers of the snow levels. snowHouseScript marks a snow house (its roof is "Terrain",
// so ice balls break on it and dinosaurs can stand on it); nothing else reads it. snowCollison
// sits on a glitter effect and writes "a" to the log each time a particle trigger reports to it.
#include "engine/core/engine.hpp"

class snowHouseScript : public sky::Component {
public:
    static void Reflect(sky::FieldList<snowHouseScript>&) {}
};

class snowCollison : public sky::Component {
public:
    static void Reflect(sky::FieldList<snowCollison>&) {}
    /// A particle of the effect entered a trigger. The engine's particles have no trigger module
    /// yet, so only code that drives particles itself calls this.
    void OnParticleTrigger();
};
