#include "game/core/AnalyticSceneLog.hpp"

#include "game/core/AnalyticTool.hpp"

void AnalyticSceneLog::OnEnable() { AnalyticTool::LogEvent("Enter_" + GetEngine().SceneName()); }

// A scene change destroys the old scene's objects before the new scene's name is set, so this
// still names the scene being left.
void AnalyticSceneLog::OnDestroy() { AnalyticTool::LogEvent("Exit_" + GetEngine().SceneName()); }
