#pragma once
// How the game plugs into the engine. The app calls both once, before the first scene loads.
#include "engine/core/engine.hpp"

/// Registers every game component type by its name in the data files. One function for the whole
/// game, called explicitly: no type registers itself.
void RegisterGameComponents();

/// Adds the game's own engine systems to `engine`: zuvToolSystem (timer hand-over to the main
/// thread). Call after the engine's own systems are installed.
void InstallGameSystems(sky::Engine& engine);
