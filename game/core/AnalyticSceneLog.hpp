#pragma once
// Placed in a scene: logs "Enter_<scene>" when it is enabled and "Exit_<scene>" when destroyed.
#include "engine/core/engine.hpp"

class AnalyticSceneLog : public sky::Component {
public:
    void OnEnable() override;
    void OnDestroy() override;
};
