#pragma once
// Whether a level scene can be loaded in this build, asked the way the level loader will look for it:
// the package's "Scenes/<name>.json" for a Resource build, or the scene's archive in the
// streaming-assets folder for a Bundle build. Islands whose level has not been made yet use this to
// stay on the island select instead of sending the child to a white screen and an error.
#include <string>

/// True when `levelName` would be found by MgrLevel::Load now. For a Bundle build whose archives come
/// from somewhere other than the local streaming-assets folder nothing can be known before the
/// download, so it answers true and leaves a failure to the loader's own recovery.
bool LevelSceneInBuild(const std::string& levelName);
