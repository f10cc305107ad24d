#pragma once
// The game's state for a run's report (`--report`), readable without knowing any object path: the
// level, the helicopter, every dinosaur of the level with its rescue state, how many are rescued,
// whether the level is finished, and the session data the ending reads. app/README.md documents
// the keys; keep them stable.
#include "engine/core/data.hpp"

namespace skylift {

sky::Json GameReport();

} // namespace skylift
